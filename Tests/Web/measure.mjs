// The web build's figures, printed one a line: the package's size as served compressed (gzip), the time
// from navigation to lesson 1 on screen in headless Chromium, and the CPU time of a headless careful
// drive through lesson 1 as WebAssembly under Node beside the native game.
//   node Tests/Web/measure.mjs [SECONDS]     (SECONDS of game time for the CPU figure, default 120)

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { nativeGame, openBrowser, openPage, run, servePage, site } from './support.mjs';

const seconds = process.argv[2] || '120';
let total = 0, packed = 0;
for (const file of ['index.html', 'roadwise.js', 'roadwise.wasm', 'roadwise.data']) {
  const bytes = readFileSync(path.join(site, file));
  const gz = gzipSync(bytes, { level: 6 }).length;
  total += bytes.length;
  packed += gz;
  console.log(`${file}: ${(bytes.length / 1048576).toFixed(2)} MiB, ${(gz / 1048576).toFixed(2)} MiB gzipped`);
}
console.log(`package: ${(total / 1048576).toFixed(2)} MiB, ${(packed / 1048576).toFixed(2)} MiB gzipped`);

// The test runner's context, for the helpers that clean up after a test.
const afters = [];
const context = { after: (f) => afters.push(f) };
const url = await servePage(context);
const browser = await openBrowser(context);
const started = Date.now();
const { lines } = await openPage(browser, url, '?scene=Level1');
while (!lines.some((line) => line.includes('"name":"Level1"'))) await new Promise((r) => setTimeout(r, 10));
console.log(`navigation to lesson 1 on screen: ${Date.now() - started} ms`);
for (const f of afters.reverse()) await f();

// CPU time (user and system) of the process, from GNU time.
function cpuSeconds(program, args) {
  const timed = run('/usr/bin/time', ['-f', 'cpu %U %S', program, ...args], { cwd: site });
  const [, user, system] = timed.stderr.match(/cpu ([\d.]+) ([\d.]+)/);
  return Number(user) + Number(system);
}
const drive = ['--headless', '--autopilot', 'good', '--seconds', seconds];
const store = mkdtempSync(path.join(tmpdir(), 'roadwise-measure-'));
const native = cpuSeconds(nativeGame, [...drive, '--data-dir', store]);
rmSync(store, { recursive: true, force: true });
const wasm = cpuSeconds(process.execPath, ['--no-experimental-fetch', path.join(site, 'roadwise.js'), ...drive,
                                           '--data-dir', '/tmp/roadwise-measure']);
console.log(`headless lesson 1 (${seconds} s of game time), CPU: native ${native.toFixed(2)} s, ` +
            `WebAssembly under Node ${wasm.toFixed(2)} s, ratio ${(wasm / Math.max(native, 0.01)).toFixed(1)}`);
