// What the web tests share: where the builds are, and the game run as WebAssembly under Node.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The page's files (tools/web.sh) and the native game (tools/build.sh), unless the environment names others.
export const site = process.env.ROADWISE_WEB_SITE || path.join(root, 'build-web/site');
export const nativeGame = process.env.ROADWISE_GAME_BINARY || path.join(root, 'build/bin/roadwise');
export const roomServer = process.env.ROADWISE_ROOMSERVER || path.join(root, 'build/bin/roomserver');

// The browsers each test has opened (openBrowser).
const browsersOf = new WeakMap();

// A folder of the test's own, removed when the test ends, once the test's browsers are closed (a browser
// still running writes into its profile).
export function scratch(t, name) {
  const dir = mkdtempSync(path.join(tmpdir(), `roadwise-web-${name}-`));
  t.after(async () => {
    await Promise.all((browsersOf.get(t) || []).map((browser) => browser.close().catch(() => {})));
    rmSync(dir, { recursive: true, force: true });
  });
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

// The page's files served on a free loopback port, as any static web host serves them; `respond` may
// answer a path itself first (a test's missing or cut package). Closed when the test ends.
export async function servePage(t, respond = () => false) {
  const { createServer } = await import('node:http');
  const { readFile } = await import('node:fs/promises');
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png',
                  '.webmanifest': 'application/manifest+json' };
  const server = createServer(async (request, answer) => {
    const file = new URL(request.url, 'http://page').pathname.replace(/^\/$/, '/index.html');
    if (respond(file, answer)) return;
    try {
      const body = await readFile(path.join(site, path.normalize(file)));
      answer.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                              'Content-Length': body.length });
      answer.end(body);
    } catch {
      answer.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const stop = () => new Promise((resolve) => {
    servers.delete(url);
    server.closeAllConnections();
    server.close(resolve);
  });
  servers.set(url, stop);
  t.after(() => servers.has(url) && stop());
  return url;
}
const servers = new Map();

// Stops the server of the page at `url` (servePage), as a web host that has gone.
export function stopServing(url) {
  return servers.get(url)();
}

// The options of the renderer the tests draw with: SwiftShader, the browser's own software renderer.
export const swiftShader = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

// Debian's headless Chromium with WebGL 2 on a software renderer (SwiftShader unless told), on the profile
// given, else a fresh one of its own.
export async function openBrowser(t, profile = scratch(t, 'profile'), renderer = swiftShader) {
  const { default: puppeteer } = await import('puppeteer-core');
  const executablePath = process.env.ROADWISE_CHROMIUM ||
    ['/usr/bin/chromium-headless-shell', '/usr/bin/chromium'].find((file) => existsSync(file));
  const browser = await puppeteer.launch({
    executablePath, userDataDir: profile, protocolTimeout: 300_000,
    args: [...renderer, '--no-sandbox', '--mute-audio'],
  });
  // A browser a test has killed is gone already.
  t.after(() => browser.close().catch(() => {}));
  browsersOf.set(t, [...(browsersOf.get(t) || []), browser]);
  return browser;
}

// Opens the page with the query in a new tab, with `before` run in it ahead of the page's own scripts;
// the console's lines gather in `lines`.
export async function openPage(browser, url, query = '', viewport = { width: 1280, height: 720 }, before = null) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (before) await page.evaluateOnNewDocument(before);
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push('pageerror: ' + error.message));
  await page.goto(url + query);
  return { page, lines };
}

// Waits for the game in the page to end and, unless told not to, for what it saved to reach the browser's
// storage; its exit status.
export async function exitCode(page, { timeout = 240_000, saved = true } = {}) {
  await page.waitForFunction((saved) => window.roadwiseExitCode !== undefined && (!saved || window.roadwiseSavesWritten()),
                             { timeout, polling: 50 }, saved);
  return page.evaluate(() => window.roadwiseExitCode);
}

// The store of the browser's profile, as `roadwise prefs dump` in a page of its own prints it.
export async function storeOf(browser, url) {
  const { page, lines } = await openPage(browser, url, '?command=prefs+dump');
  assert.equal(await exitCode(page), 0, lines.join('\n'));
  await page.close();
  return JSON.parse(lines.filter((line) => !line.startsWith('pageerror')).join('\n'));
}
