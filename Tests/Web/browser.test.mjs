// The page in Debian's headless Chromium (WebGL 2 on SwiftShader), as a player opens it.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { exitCode, jsonLines, openBrowser, openPage, scratch, servePage, storeOf } from './support.mjs';

test('a fresh profile plays the first lesson through the loading screen to three stars, and keeps them', async (t) => {
  const url = await servePage(t);
  const browser = await openBrowser(t);
  const { page, lines } = await openPage(browser, url, '?autopilot=good&seconds=120&headless=1');
  assert.equal(await exitCode(page), 0, lines.join('\n'));
  const events = jsonLines(lines.join('\n'));
  assert.deepEqual(events.filter((e) => e.event === 'scene').map((e) => e.name), ['Start', 'LoadScreen', 'Level1']);
  assert.equal(events.find((e) => e.event === 'summary').warningsNbr, 0);
  await page.close();
  // Another visit of the same profile finds the lesson's stars, its coins and the next lesson open.
  const store = await storeOf(browser, url);
  assert.equal(store['0_LevelStars0'].value, 3);
  assert.equal(store['0_currentLevel'].value, 1);
  assert.ok(store.Coins.value > 0);
});

test('the store survives a reload: coins set by one visit are there on the next', async (t) => {
  const url = await servePage(t);
  const browser = await openBrowser(t);
  const { page, lines } = await openPage(browser, url, '?command=prefs+set+Coins+5000+--type+int');
  assert.equal(await exitCode(page), 0, lines.join('\n'));
  await page.reload();
  await page.close();
  assert.equal((await storeOf(browser, url)).Coins.value, 5000);
});

test('a tab killed a second after a write keeps the write', async (t) => {
  const url = await servePage(t);
  const profile = scratch(t, 'kept-profile');
  const killed = await openBrowser(t, profile);
  const { page, lines } = await openPage(killed, url, '?command=prefs+set+Coins+7777+--type+int');
  assert.equal(await exitCode(page, { saved: false }), 0, lines.join('\n'));
  await new Promise((resolve) => setTimeout(resolve, 1000));
  // The whole browser at once, as a phone ends it: its own process and every one it started.
  const gone = new Promise((resolve) => killed.process().once('exit', resolve));
  process.kill(-killed.process().pid, 'SIGKILL');
  await gone;
  assert.equal((await storeOf(await openBrowser(t, profile), url)).Coins.value, 7777);
});

// The share of the screenshot's pixels of each kind: near black, the hazy sky, the grass, the road's
// blue-grey asphalt, and the purple, orange and teal of the menu's buttons.
async function pixelsOf(browser, picture) {
  const page = await browser.newPage();
  const shares = await page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    let black = 0, sky = 0, grass = 0, road = 0, purple = 0, orange = 0, teal = 0;
    const colours = new Set();
    for (let i = 0; i < pixels.length; i += 4) {
      const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
      if (r + g + b < 30) ++black;
      const light = (r + g + b) / 3;
      if (b > r + 30 && light > 130) ++sky;
      if (g > r + 30 && g > b + 30) ++grass;
      if (Math.abs(r - g) < 15 && b - r >= 5 && b - r <= 30 && light > 40 && light < 160) ++road;
      if (b > r + 40 && r > g + 20) ++purple;
      if (r > 170 && g > 70 && g < 130 && b < 60) ++orange;
      if (g > r + 60 && b > r + 60) ++teal;
      colours.add((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    }
    const count = pixels.length / 4;
    return { black: black / count, sky: sky / count, grass: grass / count, road: road / count,
             purple: purple / count, orange: orange / count, teal: teal / count,
             colours: colours.size };
  }, picture);
  await page.close();
  return shares;
}

test('a screenshot of the first lesson shows its sky, grass and road under the controls, not a black canvas', async (t) => {
  const url = await servePage(t);
  const browser = await openBrowser(t);
  const { page, lines } = await openPage(browser, url, '?scene=Level1', { width: 640, height: 360 });
  await sceneLoaded(lines, 'Level1');
  // A few frames into the lesson.
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const shares = await pixelsOf(browser, await page.screenshot({ encoding: 'base64' }));
  assert.ok(shares.black < 0.2, JSON.stringify(shares));
  for (const kind of ['sky', 'grass', 'road']) assert.ok(shares[kind] > 0.05, `${kind}: ${JSON.stringify(shares)}`);
  assert.ok(shares.colours > 50, JSON.stringify(shares));
  assert.ok(!lines.some((line) => line.startsWith('pageerror')), lines.join('\n'));
});

// Waits until the page has drawn `count` frames more.
function frames(page, count) {
  return page.evaluate((count) => new Promise((resolve) => {
    let drawn = 0;
    const next = () => (++drawn >= count ? resolve() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), count);
}

test('screenshots of the menu and of the garage its button opens: the modes\' buttons, then the garage in their place', async (t) => {
  const url = await servePage(t);
  const browser = await openBrowser(t);
  // A player who has chosen a first car and a name: the menu opens with nothing over it.
  for (const entry of ['FirstStart 1 --type int', 'firstCarUnlocked 1 --type int', 'drivername Roadwise --type string']) {
    const { page, lines } = await openPage(browser, url, '?command=' + encodeURIComponent(`prefs set ${entry}`));
    assert.equal(await exitCode(page), 0, lines.join('\n'));
    await page.close();
  }
  const { width, height } = { width: 320, height: 180 };
  const { page, lines } = await openPage(browser, url, '?scene=Menu', { width, height });
  await sceneLoaded(lines, 'Menu');
  await frames(page, 10);
  const menu = await pixelsOf(browser, await page.screenshot({ encoding: 'base64' }));
  for (const kind of ['purple', 'orange', 'teal']) assert.ok(menu[kind] > 0.01, `${kind}: ${JSON.stringify(menu)}`);
  assert.ok(menu.grass > 0.1, JSON.stringify(menu));
  // The garage button stands at the bottom, left of the middle.
  await page.mouse.click(0.39 * width, 0.89 * height);
  await frames(page, 10);
  const garage = await pixelsOf(browser, await page.screenshot({ encoding: 'base64' }));
  // The garage stands indoors: the modes' buttons and the grass around the menu's road are gone.
  assert.ok(garage.grass < 0.1 && garage.teal < 0.005 && garage.orange < 0.005, JSON.stringify(garage));
  for (const shares of [menu, garage]) {
    assert.ok(shares.black < 0.2, JSON.stringify(shares));
    assert.ok(shares.colours > 50, JSON.stringify(shares));
  }
  assert.ok(!lines.some((line) => line.startsWith('pageerror')), lines.join('\n'));
});

// Waits until the page's console tells that the scene is loaded.
async function sceneLoaded(lines, scene) {
  const started = Date.now();
  while (!lines.some((line) => line.includes(`"name":"${scene}"`)) && Date.now() - started < 120_000)
    await new Promise((resolve) => setTimeout(resolve, 50));
}

// The software renderer draws a few frames a second on two cores: the pictures of these tests are small.
test('a finger on the gas pedal moves the car, on a screen of twice the pixels', async (t) => {
  const url = await servePage(t);
  const browser = await openBrowser(t);
  // The lesson hands the car over after its three seconds of introduction; long frames make few of them.
  const { page, lines } = await openPage(browser, url, '?scene=Level1&seconds=5&frame-dt=0.05',
                                         { width: 320, height: 180, deviceScaleFactor: 2, hasTouch: true });
  await sceneLoaded(lines, 'Level1');
  // The canvas fills the page at the device's pixel ratio.
  assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [640, 360]);
  // The gas pedal stands near the bottom right corner. The finger presses it again and again (the pedal
  // takes a press once the car is handed over), and holds it a quarter of a second each time.
  let playing = true;
  const ended = exitCode(page).finally(() => { playing = false; });
  while (playing) {
    await page.touchscreen.touchStart(0.92 * 320, 0.86 * 180);
    await new Promise((resolve) => setTimeout(resolve, 250));
    if (playing) await page.touchscreen.touchEnd().catch(() => {});
  }
  assert.equal(await ended, 0, lines.join('\n'));
  const summary = jsonLines(lines.join('\n')).find((e) => e.event === 'summary');
  assert.ok(summary.vehicle.distance > 0.1, JSON.stringify(summary));
});

for (const [fault, respond, said] of [
  ['missing', (answer) => answer.writeHead(404).end(), /package cannot be loaded/],
  ['cut short', (answer) => { answer.writeHead(200, { 'Content-Length': 1000 }); answer.end(Buffer.alloc(1000)); },
   /package is incomplete/],
]) {
  test(`a package that is ${fault} is one clear message on the page`, async (t) => {
    const url = await servePage(t, (file, answer) => file === '/roadwise.data' && (respond(answer), true));
    const browser = await openBrowser(t);
    const { page } = await openPage(browser, url);
    await page.waitForFunction(() => document.getElementById('status').className === 'problem', { timeout: 60_000 });
    const text = await page.evaluate(() => document.getElementById('status').innerText);
    assert.match(text, said);
    assert.equal(await page.evaluate(() => document.getElementById('canvas').style.visibility), 'hidden');
  });
}

// A browser lets a page's audio play once the player has given it a gesture: a key, a press of the mouse,
// the end of a touch (its start is none). Until then the page's audio stays suspended, and resuming it does
// nothing. The headless browser lets every page play, so the page is given that rule as browsers keep it.
function gesturesStartTheSound() {
  let gestured = false;
  for (const kind of ['keydown', 'mousedown', 'touchend', 'click'])
    window.addEventListener(kind, () => { gestured = true; }, { capture: true });
  const BrowserAudio = window.AudioContext;
  window.AudioContext = class extends BrowserAudio {
    constructor(...options) {
      super(...options);
      super.suspend();
    }
    resume() { return gestured ? super.resume() : Promise.resolve(); }
  };
}

// The sound starts as browsers let it: with the player's first key or touch. Until then the page's audio
// stays suspended; from then on the mixer fills the audio's buffers.
for (const [gesture, viewport, act] of [
  ['key', { width: 320, height: 180 }, (page) => page.keyboard.press('KeyL')],
  ['touch', { width: 320, height: 180, hasTouch: true }, (page) => page.touchscreen.tap(160, 60)],
]) {
  test(`the sound starts with the first ${gesture}, and the mixer feeds it`, async (t) => {
    const url = await servePage(t);
    const browser = await openBrowser(t);
    const { page, lines } = await openPage(browser, url, '?scene=Level1', viewport, gesturesStartTheSound);
    await sceneLoaded(lines, 'Level1');
    assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'suspended');
    // What the mixer writes into the audio's buffers, counted where it is not silence.
    await page.evaluate(() => {
      const node = Module.SDL2.audio.scriptProcessorNode;
      const pull = node.onaudioprocess;
      window.soundBuffers = 0;
      node.onaudioprocess = (e) => {
        pull(e);
        if (e.outputBuffer.getChannelData(0).some((sample) => sample !== 0)) ++window.soundBuffers;
      };
    });
    await act(page);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 30_000, polling: 50 });
    await page.waitForFunction(() => window.soundBuffers > 0, { timeout: 30_000, polling: 50 });
    assert.ok(!lines.some((line) => line.startsWith('pageerror')), lines.join('\n'));
  });
}
