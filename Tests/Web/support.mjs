// What the web tests share: where the builds are, and the game run as WebAssembly under Node.

import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The page's files (tools/web.sh) and the native game (tools/build.sh), unless the environment names others.
export const site = process.env.ROADWISE_WEB_SITE || path.join(root, 'build-web/site');
export const nativeGame = process.env.ROADWISE_GAME_BINARY || path.join(root, 'build/bin/roadwise');

// A folder of the test's own, removed when the test ends.
export function scratch(t, name) {
  const dir = mkdtempSync(path.join(tmpdir(), `roadwise-web-${name}-`));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// Runs a program to its end (bounded, as a hang guard); its status and output.
export function run(program, args, options = {}) {
  const result = spawnSync(program, args, { encoding: 'utf8', timeout: 300_000, maxBuffer: 64 << 20, ...options });
  if (result.error) throw result.error;
  return { status: result.status, signal: result.signal, stdout: result.stdout, stderr: result.stderr };
}

// The headless game as WebAssembly under Node, with the page's program and package.
export function runWasm(args) {
  return run(process.execPath, ['--no-experimental-fetch', path.join(site, 'roadwise.js'), ...args], { cwd: site });
}

export function jsonLines(text) {
  return text.split('\n').filter((line) => line.startsWith('{')).map((line) => JSON.parse(line));
}
