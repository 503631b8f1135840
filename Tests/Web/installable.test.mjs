// The page as an app a phone adds to its home screen: its manifest, and its service worker, which keeps
// the build's files so that a later visit plays with no web server answering.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { exitCode, jsonLines, openBrowser, openPage, servePage, stopServing } from './support.mjs';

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
