// The page as an app a phone adds to its home screen: its manifest, and its service worker, which keeps
// the build's files so that a later visit plays with no web server answering.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { exitCode, jsonLines, openBrowser, openPage, servePage, site, stopServing } from './support.mjs';

test('the page can be installed, and a second visit plays the first lesson with the web server gone', async (t) => {
  const url = await servePage(t);
  const browser = await openBrowser(t);
  const first = await openPage(browser, url, '?command=prefs+dump');
  assert.equal(await exitCode(first.page), 0, first.lines.join('\n'));
  // The browser reads the manifest as one of an app that can be installed: a name, icons, full screen.
  const devtools = await first.page.createCDPSession();
  const { errors, data } = await devtools.send('Page.getAppManifest');
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'Roadwise');
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'landscape');
  assert.deepEqual((await devtools.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  // The worker has the build's files once it is active.
  await first.page.waitForFunction(() => navigator.serviceWorker.ready.then(() => true), { timeout: 60_000 });
  await first.page.close();

  await stopServing(url);
  const again = await openPage(browser, url, '?scene=Level1&seconds=2&headless=1');
  assert.equal(await exitCode(again.page), 0, again.lines.join('\n'));
  assert.deepEqual(jsonLines(again.lines.join('\n')).filter((e) => e.event === 'scene').map((e) => e.name), ['Level1']);
});

test('a new build is a new service worker, whose cache replaces the old one once the old pages are closed', async (t) => {
  // The build's worker, as a build of the version given would write it.
  let version = 'first';
  const url = await servePage(t, (file, answer) => {
    if (file !== '/service-worker.js') return false;
    const worker = readFileSync(path.join(site, 'service-worker.js'), 'utf8')
      .replace(/const version = '[^']*'/, `const version = '${version}'`);
    answer.writeHead(200, { 'Content-Type': 'text/javascript' }).end(worker);
    return true;
  });
  const browser = await openBrowser(t);
  const caches = (page, names) => page.waitForFunction(async (names) => JSON.stringify(await caches.keys()) === names,
                                                         { timeout: 60_000, polling: 50 }, JSON.stringify(names));
  const first = await openPage(browser, url, '?command=prefs+dump');
  await first.page.waitForFunction(() => navigator.serviceWorker.ready.then(() => true), { timeout: 60_000 });
  await caches(first.page, ['roadwise-first']);
  await first.page.close();

  version = 'second';
  // The page of the old worker finds the new one, which fills its cache and waits for that page to go.
  const second = await openPage(browser, url, '?command=prefs+dump');
  await second.page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null,
                                    { timeout: 60_000, polling: 50 });
  await second.page.close();
  const third = await openPage(browser, url, '?command=prefs+dump');
  await caches(third.page, ['roadwise-second']);
});

test('a package kept cut short is one clear message, and the reload it asks for plays the game', async (t) => {
  const url = await servePage(t);
  const browser = await openBrowser(t);
  const first = await openPage(browser, url, '?command=prefs+dump');
  assert.equal(await exitCode(first.page), 0, first.lines.join('\n'));
  await first.page.waitForFunction(() => navigator.serviceWorker.ready.then(() => true), { timeout: 60_000 });
  // The kept package loses its end, as a write cut off by a full disk leaves it.
  await first.page.evaluate(async () => {
    const [name] = await caches.keys();
    await (await caches.open(name)).put('roadwise.data', new Response(new Uint8Array(1000)));
  });
  await first.page.close();
  const cut = await openPage(browser, url, '?scene=Level1&seconds=1&headless=1');
  await cut.page.waitForFunction(() => document.getElementById('status').className === 'problem', { timeout: 60_000 });
  assert.match(await cut.page.evaluate(() => document.getElementById('status').innerText), /package is incomplete.*Reload/s);
  // The page drops what the worker kept, and the worker with it.
  await cut.page.waitForFunction(async () => (await caches.keys()).length === 0 &&
                                             (await navigator.serviceWorker.getRegistrations()).length === 0,
                                 { timeout: 60_000, polling: 50 });
  await cut.page.reload();
  assert.equal(await exitCode(cut.page, { timeout: 60_000 }), 0, cut.lines.join('\n'));
});
