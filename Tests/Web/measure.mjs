// The web build's figures, as one table: the package's size as served compressed (gzip); the time from
// navigation to the first frame of lesson 1 in headless Chromium; the frame time of lesson 1 at each
// quality level in the browser beside the native window, both drawn by Mesa's llvmpipe on the X display
// (Xvfb) at 1280x720; and the CPU time of a headless careful drive through lesson 1 as WebAssembly under
// Node beside the native game. tools/web-figures.sh runs it on an X display of its own.
//   node Tests/Web/measure.mjs [SECONDS...]     (the game time of each CPU figure, default 120 and 3600)

import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { exitCode, jsonLines, nativeGame, openBrowser, openPage, run, scratch, servePage, site, storeOf } from './support.mjs';

const drives = process.argv.length > 2 ? process.argv.slice(2) : ['120', '3600'];
// The game time each quality level is drawn for.
const drawnSeconds = '5';
// The test runner's context, for the helpers that clean up after a test.
const afters = [];
const context = { after: (f) => afters.push(f) };
const rows = [], notes = [];
const mib = (bytes) => `${(bytes / 1048576).toFixed(2)} MiB`;

let total = 0, packed = 0;
for (const file of readdirSync(site)) {
  const bytes = readFileSync(path.join(site, file));
  const gz = gzipSync(bytes, { level: 6 }).length;
  total += bytes.length;
  packed += gz;
  if (['roadwise.wasm', 'roadwise.data', 'roadwise.js'].includes(file)) rows.push([`${file}, gzipped (raw)`, `${mib(gz)} (${mib(bytes.length)})`]);
}
rows.push(['the whole page, gzipped (raw)', `${mib(packed)} (${mib(total)})`]);

const url = await servePage(context);

// When the first frame of lesson 1 has been drawn: the frame after the one that loaded it has begun.
function markFirstLessonFrame() {
  const log = console.log;
  console.log = (...line) => {
    log.apply(console, line);
    if (window.firstLessonFrame === undefined && String(line[0]).includes('"name":"Level1"')) {
      window.firstLessonFrame = null;
      requestAnimationFrame(() => { window.firstLessonFrame = performance.now(); });
    }
  };
}
{
  const browser = await openBrowser(context);
  const { page } = await openPage(browser, url, '?scene=Level1', { width: 1280, height: 720 }, markFirstLessonFrame);
  await page.waitForFunction(() => typeof window.firstLessonFrame === 'number', { timeout: 120_000, polling: 10 });
  rows.push(['navigation to the first frame of lesson 1 (SwiftShader)',
             `${Math.round(await page.evaluate(() => window.firstLessonFrame))} ms`]);
  await browser.close();
}

// The writes of the saves to the browser's storage (IndexedDB) that carry a change, each as the page's
// asking and the write's end; and when the player last pressed a mouse button.
function timeSaveWrites() {
  window.saveWrites = [];
  addEventListener('mousedown', () => { window.pressedAt = performance.now(); }, { capture: true });
  const folder = '/home/web_user/.local/share/roadwise';
  const waiting = setInterval(() => {
    if (!window.FS || !FS.syncfs) return;
    clearInterval(waiting);
    const sync = FS.syncfs;
    let kept = '';
    FS.syncfs = (populate, done) => {
      const began = performance.now();
      let files = '';
      try {
        files = FS.readdir(folder).filter((name) => name[0] !== '.').map((name) => name + FS.stat(folder + '/' + name).mtime.getTime()).join();
      } catch {}
      const changed = !populate && files !== kept;
      if (!populate) kept = files;
      sync.call(FS, populate, (error) => {
        if (changed) window.saveWrites.push([began, performance.now()]);
        done(error);
      });
    };
  }, 1);
}
// The window in which a purchase can still be lost: from the press that buys a car in the garage to the end
// of the write of the saves that follows it.
{
  const browser = await openBrowser(context);
  for (const entry of ['FirstStart 1 --type int', 'firstCarUnlocked 1 --type int', 'drivername Roadwise --type string',
                       'Coins 5000 --type int']) {
    const { page } = await openPage(browser, url, '?command=' + encodeURIComponent(`prefs set ${entry}`));
    await exitCode(page);
    await page.close();
  }
  const { page, lines } = await openPage(browser, url, '?scene=Menu', { width: 640, height: 360 }, timeSaveWrites);
  await page.waitForFunction(() => window.roadwiseSavesWritten && window.FS, { timeout: 120_000 });
  while (!lines.some((line) => line.includes('"name":"Menu"'))) await new Promise((r) => setTimeout(r, 10));
  const frames = (count) => page.evaluate((count) => new Promise((resolve) => {
    let drawn = 0;
    const next = () => (++drawn >= count ? resolve() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), count);
  await frames(10);
  // The garage's button, then its BUY button under the first car on sale.
  await page.mouse.click(0.39 * 640, 0.89 * 360);
  await frames(10);
  await page.mouse.click(0.5 * 640, 0.9 * 360);
  await page.waitForFunction(() => window.saveWrites.some(([began]) => began > window.pressedAt), { timeout: 60_000 });
  const [pressed, [began, ended]] = await page.evaluate(() => [window.pressedAt, window.saveWrites.find(([began]) => began > window.pressedAt)]);
  await page.close();
  const bought = (await storeOf(browser, url)).Coins.value < 5000;
  rows.push([`a purchase in the garage: the press to its saves in IndexedDB (the write alone)${bought ? '' : ' (NOTHING BOUGHT)'}`,
             `${(ended - pressed).toFixed(1)} ms (${(ended - began).toFixed(1)} ms)`]);
  await browser.close();
}

// The time between the frames the page draws once lesson 1 is loaded.
function recordFrameTimes() {
  window.frameTimes = [];
  let playing = false, last = 0;
  const log = console.log;
  console.log = (...line) => {
    log.apply(console, line);
    if (String(line[0]).includes('"name":"Level1"')) playing = true;
  };
  const next = (now) => {
    if (playing) {
      if (last) window.frameTimes.push(now - last);
      last = now;
    }
    requestAnimationFrame(next);
  };
  requestAnimationFrame(next);
}
const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;
if (process.env.DISPLAY) {
  // ANGLE on the display's OpenGL, which is Mesa's llvmpipe on Xvfb, with the frames unpaced.
  const llvmpipe = ['--use-angle=gl', '--ignore-gpu-blocklist', '--disable-frame-rate-limit', '--disable-gpu-vsync'];
  for (const [level, name] of [[1, 'low'], [2, 'medium'], [3, 'high']]) {
    const browser = await openBrowser(context, scratch(context, 'measure'), llvmpipe);
    const set = await openPage(browser, url, `?command=prefs+set+graphicsQuality+${level}+--type+int`);
    await exitCode(set.page);
    await set.page.close();
    const { page, lines } = await openPage(browser, url, `?scene=Level1&seconds=${drawnSeconds}`,
                                           { width: 1280, height: 720 }, recordFrameTimes);
    if (level === 1)
      notes.push('The browser draws with ' + await page.evaluate(() => {
        const gl = document.createElement('canvas').getContext('webgl2');
        return gl.getParameter(gl.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL);
      }) + '; its frame is the time between its frames, the native one the work of a frame (drawing included).');
    await exitCode(page);
    // The first frames of the lesson fill the renderer's caches.
    const web = mean((await page.evaluate(() => window.frameTimes)).slice(5));
    await browser.close();
    const store = scratch(context, 'measure-native');
    run(nativeGame, ['prefs', 'set', 'graphicsQuality', String(level), '--type', 'int', '--data-dir', store]);
    const summary = jsonLines(run(nativeGame, ['--scene', 'Level1', '--seconds', drawnSeconds, '--data-dir', store]).stdout)
      .find((e) => e.event === 'summary');
    const native = summary.render.frameMs;
    rows.push([`lesson 1's frame at ${name} quality, 1280x720 on llvmpipe`, `${web.toFixed(1)} ms`, `${native.toFixed(1)} ms`,
               (web / native).toFixed(1)]);
    if (!lines.length) throw new Error('the page wrote nothing');
  }
} else {
  rows.push(['lesson 1\'s frame time', 'needs an X display (tools/web-figures.sh)']);
}

// CPU time (user and system) of the process, from GNU time.
function cpuSeconds(program, args) {
  const timed = run('/usr/bin/time', ['-f', 'cpu %U %S', program, ...args], { cwd: site });
  const [, user, system] = timed.stderr.match(/cpu ([\d.]+) ([\d.]+)/);
  return Number(user) + Number(system);
}
for (const seconds of drives) {
  const drive = ['--headless', '--autopilot', 'good', '--seconds', seconds];
  const native = cpuSeconds(nativeGame, [...drive, '--data-dir', scratch(context, 'measure-native')]);
  // The store in the program's own file system, in memory.
  const wasm = cpuSeconds(process.execPath, ['--no-experimental-fetch', path.join(site, 'roadwise.js'), ...drive,
                                             '--data-dir', '/tmp/roadwise-measure']);
  rows.push([`CPU of a headless careful lesson 1 for ${seconds} s of game time, WebAssembly under Node`,
             `${wasm.toFixed(2)} s`, `${native.toFixed(2)} s`, (wasm / Math.max(native, 0.01)).toFixed(1)]);
}
for (const f of afters.reverse()) await f();

const table = [['figure', 'web', 'native', 'web / native'], ...rows];
const widths = table[0].map((_, column) => Math.max(...table.map((line) => (line[column] || '').length)));
for (const line of table) console.log(line.map((cell, column) => (cell || '').padEnd(widths[column])).join('  ').trimEnd());
for (const note of notes) console.log(note);
