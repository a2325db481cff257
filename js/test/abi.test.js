// The module's C interface, called directly: what the package relies on.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { nativeMessage } from './native.js';
import { MODULE } from './package.js';

const compiled = new WebAssembly.Module(readFileSync(MODULE));

function instance() {
  const wasm = new WebAssembly.Instance(compiled, {}).exports;
  wasm.__wasm_call_ctors();
  return wasm;
}

// Renders `text` (ASCII) as a message with the defaults; returns the status.
function render(wasm, text, { size = text.length, repertoire = 0, layout = 0, limit = 0 } = {}) {
  const at = wasm.longhand_input(text.length) >>> 0;
  assert.notEqual(at, 0);
  new Uint8Array(wasm.memory.buffer, at, text.length).set(Buffer.from(text, 'latin1'));
  return wasm.longhand_render(size, 1, 1, repertoire, 0, limit, layout);
}

const output = (wasm) =>
  Buffer.from(wasm.memory.buffer, wasm.longhand_output() >>> 0, wasm.longhand_output_size() >>> 0).toString('latin1');

test('the module imports nothing and exports only its interface', () => {
  assert.deepEqual(WebAssembly.Module.imports(compiled), []);
  assert.deepEqual(WebAssembly.Module.exports(compiled).map((e) => e.name).sort(), [
    '__wasm_call_ctors', 'longhand_comment', 'longhand_comment_hazard', 'longhand_input', 'longhand_made',
    'longhand_made_size', 'longhand_missing', 'longhand_missing_size', 'longhand_output', 'longhand_output_size',
    'longhand_render', 'longhand_svg', 'memory',
  ]);
});

test('an input buffer of no bytes is still a buffer: null only means out of memory', () => {
  const wasm = instance();
  assert.notEqual(wasm.longhand_input(0), 0);
  assert.equal(wasm.longhand_render(0, 1, 1, 0, 0, 0, 0), 0);
  assert.equal(output(wasm), '\n'.repeat(6));
});

test('an input buffer that cannot grow is null, and keeps the bytes it held', () => {
  const wasm = instance();
  const at = wasm.longhand_input(5) >>> 0;
  new Uint8Array(wasm.memory.buffer, at, 5).set(Buffer.from('Hello'));
  assert.equal(wasm.longhand_input(2 ** 31), 0);
  assert.equal(wasm.longhand_input(0xffffffff), 0);
  assert.equal(wasm.longhand_input(5) >>> 0, at);
  assert.equal(wasm.longhand_render(5, 1, 1, 0, 0, 0, 0), 0);
  assert.equal(output(wasm), nativeMessage('Hello'));
});

test('statuses: a size past the buffer, an unknown repertoire or layout, a bad limit are invalid settings', () => {
  const wasm = instance();
  assert.equal(render(wasm, 'Hi'), 0);
  const capacity = 4096;
  for (const [options, status] of [
    [{ size: capacity + 1 }, 2], [{ repertoire: 2 }, 2], [{ repertoire: -1 }, 2], [{ layout: 2 }, 2],
    [{ limit: -1 }, 2], [{ limit: NaN }, 2], [{ limit: 2 ** 64 }, 2], [{ limit: 5 }, 3], [{ limit: 2 ** 53 }, 0],
  ]) {
    assert.equal(render(wasm, 'Hi', options), status, JSON.stringify(options));
    if (status !== 0) {
      assert.equal(wasm.longhand_output_size(), 0);
      assert.equal(wasm.longhand_missing_size(), 0);
    }
  }
  assert.equal(wasm.longhand_render(2, -1, 1, 0, 0, 0, 0), 2);
  assert.equal(wasm.longhand_render(2, 1, 1, 0, -1, 0, 0), 2);
});

test('the missing characters of the last text, as code points', () => {
  const wasm = instance();
  assert.equal(render(wasm, 'a1%b1\n2'), 0);
  const n = wasm.longhand_missing_size();
  assert.deepEqual(Array.from(new Uint32Array(wasm.memory.buffer, wasm.longhand_missing() >>> 0, n)), [0x31, 0x25, 0x32]);
});
