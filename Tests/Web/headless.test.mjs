// The headless game as WebAssembly under Node tells the same story, line for line, as the native game.

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { jsonLines, nativeGame, run, runWasm, scratch } from './support.mjs';

for (const autopilot of ['good', 'reckless']) {
  test(`a ${autopilot} drive through the first lesson gives the native game's lines`, (t) => {
    const dir = scratch(t, `lesson-${autopilot}`);
    const args = ['--headless', '--autopilot', autopilot, '--seconds', '90'];
    const native = run(nativeGame, [...args, '--data-dir', path.join(dir, 'native')]);
    // The program's own file system, in memory: the folder is its own.
    const wasm = runWasm([...args, '--data-dir', '/tmp/lesson']);
    assert.equal(native.status, 0, native.stderr);
    assert.equal(wasm.status, 0, wasm.stderr);
    assert.equal(wasm.stdout, native.stdout);
    const summary = jsonLines(wasm.stdout).find((line) => line.event === 'summary');
    assert.equal(summary.scene, 'Level1');
    if (autopilot === 'good') assert.equal(summary.warningsNbr, 0);
    else assert.ok(summary.warningsNbr > 0, wasm.stdout);
  });
}

test('a bad option ends the WebAssembly game with status 2 and the reason', () => {
  const wasm = runWasm(['--headless', '--scene', 'NoSuchScene']);
  assert.equal(wasm.status, 2);
  assert.match(wasm.stderr, /--scene NoSuchScene: no such scene/);
});
