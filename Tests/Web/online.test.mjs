// Online free ride between the page and the native game, on one room server: the page over its
// WebSocket port, the native game over ENet.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createSocket } from 'node:dgram';
import { createServer } from 'node:net';
import path from 'node:path';
import { test } from 'node:test';

import { exitCode, jsonLines, nativeGame, openBrowser, openPage, roomServer, run, scratch, servePage } from './support.mjs';

// A port free on loopback now, of the kind given.
async function freePort(kind) {
  const socket = kind === 'udp' ? createSocket('udp4') : createServer();
  await new Promise((resolve) => (kind === 'udp' ? socket.bind(0, '127.0.0.1', resolve) : socket.listen(0, '127.0.0.1', resolve)));
  const { port } = socket.address();
  await new Promise((resolve) => socket.close(resolve));
  return port;
}

// A program started for the test, its standard error gathered; killed when the test ends.
function start(t, program, args, env = {}) {
  const child = spawn(program, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
  const out = { stdout: '', stderr: '', ended: new Promise((resolve) => child.on('exit', (code) => resolve(code))) };
  child.stdout.on('data', (d) => { out.stdout += d; });
  child.stderr.on('data', (d) => { out.stderr += d; });
  t.after(() => child.kill('SIGKILL'));
  return out;
}

// Waits for the text to appear in what `read` gives, within a hang guard.
async function until(read, text, what) {
  for (const end = Date.now() + 60_000; Date.now() < end;) {
    if (read().includes(text)) return;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  assert.fail(`${what}: no "${text}" in\n${read()}`);
}

// A colour as the store keeps it: a marker byte and four little-endian floats, in Base64.
function storedColor([r, g, b]) {
  const block = Buffer.alloc(17);
  [r, g, b, 1].forEach((v, i) => block.writeFloatLE(v, 1 + 4 * i));
  return block.toString('base64');
}
// The store of an online player in the city, whose car 15 is painted `paint`.
const onlineStore = (paint) => [['FirstStart', 1, 'int'], ['isMultiplayer', 1, 'int'], ['GameplayType', 2, 'int'],
                                ['currentSelectedCar', 15, 'int'], ['CarColor_15', storedColor(paint), 'string']];
const Red = [1, 0, 0], Blue = [0, 0, 1];

// A browser whose store goes online in the city, with the page served.
async function onlineBrowser(t, paint) {
  const url = await servePage(t);
  const browser = await openBrowser(t);
  for (const [key, value, type] of onlineStore(paint)) {
    const command = encodeURIComponent(`prefs set ${key} ${value} --type ${type}`);
    const { page, lines } = await openPage(browser, url, `?command=${command}`);
    assert.equal(await exitCode(page), 0, lines.join('\n'));
    await page.close();
  }
  return { browser, url };
}

test('a native player and a browser player meet in one room on one room server', async (t) => {
  const [udp, ws] = [await freePort('udp'), await freePort('tcp')];
  const server = start(t, roomServer, ['--bind', '127.0.0.1', '--port', String(udp), '--ws-port', String(ws)]);
  await until(() => server.stderr, 'listening for WebSocket connections', 'the room server');

  // The native player is first in the room; the browser player joins it.
  const dataDir = scratch(t, 'native');
  for (const [key, value, type] of onlineStore(Red))
    assert.equal(run(nativeGame, ['prefs', 'set', key, String(value), '--type', type, '--data-dir', dataDir]).status, 0);
  const native = start(t, nativeGame, ['--headless', '--scene', 'GameScene', '--seconds', '1000000',
                                       '--until-room-cars', '2', '--data-dir', dataDir],
                       { ROADWISE_SERVER: `127.0.0.1:${udp}` });
  await until(() => server.stderr, 'created in lobby', 'the native player\'s room');

  const { browser, url } = await onlineBrowser(t, Blue);
  const { page, lines } = await openPage(browser, url,
    `?scene=GameScene&headless=1&seconds=1000000&until-room-cars=2&roomserver=${ws}`);
  assert.equal(await exitCode(page), 0, lines.join('\n'));
  assert.equal(await native.ended, 0, native.stderr);

  // Each sees the other's car in its owner's paint beside its own.
  const [here, there] = [jsonLines(native.stdout), jsonLines(lines.join('\n'))].map((events) => events.find((e) => e.event === 'summary'));
  assert.equal(here.room.name, there.room.name);
  assert.deepEqual(here.room.paints, [{ mine: true, paint: Red }, { mine: false, paint: Blue }], JSON.stringify(here));
  assert.deepEqual(there.room.paints, [{ mine: true, paint: Blue }, { mine: false, paint: Red }], JSON.stringify(there));
});

test('with no room server answering, online play in the page says so and tries again', async (t) => {
  const silent = await freePort('tcp');
  const { browser, url } = await onlineBrowser(t, Blue);
  const { page, lines } = await openPage(browser, url, `?scene=GameScene&headless=1&seconds=30&roomserver=${silent}`);
  assert.equal(await exitCode(page), 0, lines.join('\n'));
  const told = jsonLines(lines.join('\n')).filter((e) => e.event === 'log').map((e) => e.message);
  const cannot = told.filter((m) => m.startsWith(`Cannot reach the server: no answer from 127.0.0.1:${silent}. Trying again in`));
  assert.ok(cannot.length >= 2, told.join('\n'));
});
