// Gameplay events in the page: kept in the event log in the browser's storage and sent with its fetch to
// the upload address, here a collector beside the page that counts what comes.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { exitCode, jsonLines, openBrowser, openPage, servePage } from './support.mjs';

// The event log as `roadwise analytics dump` in a page of its own prints it.
async function eventLog(browser, url) {
  const { page, lines } = await openPage(browser, url, '?command=analytics+dump');
  assert.equal(await exitCode(page), 0, lines.join('\n'));
  await page.close();
  return jsonLines(lines.join('\n'));
}

test('events recorded while the collector is down survive a reload and arrive once when it is up', async (t) => {
  // The collector answers 503 while it is down; up, it acknowledges each batch and counts each event by id.
  let up = false;
  const batches = [], arrived = new Map();
  const url = await servePage(t, (file, answer) => {
    if (file !== '/events') return false;
    const parts = [];
    answer.req.on('data', (part) => parts.push(part));
    answer.req.on('end', () => {
      if (!up) return answer.writeHead(503).end();
      const events = JSON.parse(Buffer.concat(parts).toString()).events;
      batches.push(events.length);
      for (const e of events) arrived.set(e.id, (arrived.get(e.id) || 0) + 1);
      answer.writeHead(200).end();
    });
    return true;
  });
  const browser = await openBrowser(t);
  const set = await openPage(browser, url, '?command=' +
                             encodeURIComponent(`prefs set Analytics.UploadAddress ${url}events --type string`));
  assert.equal(await exitCode(set.page), 0, set.lines.join('\n'));
  await set.page.close();

  // The first lesson, with the collector down: its events wait in the log.
  const played = await openPage(browser, url, '?autopilot=good&seconds=120&headless=1');
  assert.equal(await exitCode(played.page), 0, played.lines.join('\n'));
  await played.page.close();
  const recorded = await eventLog(browser, url);
  assert.ok(recorded.length >= 3, JSON.stringify(recorded));
  assert.ok(recorded.every((e) => !e.sent), JSON.stringify(recorded));
  assert.deepEqual(batches, []);

  // The next visit, with the collector up, sends them; the page writes down that they are sent.
  up = true;
  const next = await openPage(browser, url, '?scene=Level1', { width: 320, height: 180 });
  const started = Date.now();
  while (arrived.size < recorded.length && Date.now() - started < 60_000) await new Promise((r) => setTimeout(r, 50));
  // Two frames on, the frame after the acknowledgment has begun writing the saves.
  await next.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await next.page.waitForFunction(() => window.roadwiseSavesWritten(), { timeout: 60_000, polling: 50 });
  await next.page.close();

  // Reloaded, the log has them all as sent, and none came twice.
  const after = await eventLog(browser, url);
  assert.deepEqual(after.map((e) => e.id), recorded.map((e) => e.id));
  assert.ok(after.every((e) => e.sent), JSON.stringify(after));
  assert.deepEqual([...arrived.entries()].sort((a, b) => a[0] - b[0]), recorded.map((e) => [e.id, 1]));
  assert.ok(batches.every((size) => size <= 50), JSON.stringify(batches));
});
