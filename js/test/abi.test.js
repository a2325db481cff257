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
    '__wasm_call_ctors', 'longhand_check', 'longhand_comment', 'longhand_comment_hazard', 'longhand_explain',
    'longhand_find_missing', 'longhand_input', 'longhand_made', 'longhand_made_size', 'longhand_missing',
    'longhand_missing_size', 'longhand_output', 'longhand_output_size', 'longhand_refusal', 'longhand_render',
    'longhand_repertoire', 'longhand_svg', 'memory',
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

const made = (wasm) =>
  Buffer.from(wasm.memory.buffer, wasm.longhand_made() >>> 0, wasm.longhand_made_size() >>> 0).toString('latin1');

// Writes `text` (ASCII) into the input buffer; returns its size.
function put(wasm, text) {
  const at = wasm.longhand_input(text.length) >>> 0;
  new Uint8Array(wasm.memory.buffer, at, text.length).set(Buffer.from(text, 'latin1'));
  return text.length;
}

test('the settings\' checks: whole numbers in range, as JavaScript holds them exactly', () => {
  const wasm = instance();
  // [setting, value, taken]
  for (const [which, value, taken] of [
    [0, 0, true], [0, -0, true], [0, 2147483647, true], [0, 2147483648, false], [0, -1, false], [0, 1.5, false],
    [1, NaN, false], [1, Infinity, false], [2, -Infinity, false], [2, 7, true],
    [3, 1, true], [3, 0, false], [3, -0, false], [3, 2 ** 53 - 1, true], [3, 2 ** 53, false], [3, 2 ** 70, false],
    [4, 1, false], [-1, 1, false],
  ]) {
    assert.equal(wasm.longhand_check(which, value), taken ? 0 : 2, `setting ${which}, ${value}`);
  }
  assert.equal(wasm.longhand_repertoire(put(wasm, 'program')), 0);
  assert.equal(wasm.longhand_repertoire(put(wasm, 'full')), 1);
  for (const name of ['Full', 'ful', 'fully', '']) assert.equal(wasm.longhand_repertoire(put(wasm, name)), -1, name);
});

test('refusals and failed renders are explained in the core\'s words', () => {
  const wasm = instance();
  for (const [which, value, message] of [
    [0, '-1', 'letterSpacing must be an integer from 0 to 2147483647, not -1'],
    [2, '1.5', 'width must be an integer from 0 to 2147483647, not 1.5'],
    [3, '0', 'outputLimit must be an integer from 1 to 9007199254740991, not 0'],
    [4, '"Full"', 'repertoire must be "full" or "program", not "Full"'],
  ]) {
    assert.equal(wasm.longhand_refusal(which, put(wasm, value)), 0);
    assert.equal(made(wasm), message);
  }
  assert.equal(wasm.longhand_refusal(5, put(wasm, 'x')), 2);
  assert.equal(wasm.longhand_explain(1), 0);
  assert.equal(made(wasm), 'OUT_OF_MEMORY out of memory (the text or the settings are too large)');
  assert.equal(wasm.longhand_explain(4), 2);
  assert.equal(render(wasm, 'Hi', { limit: 5 }), 3);
  assert.equal(made(wasm), 'OUTPUT_LIMIT the output would take more than outputLimit, 5 bytes');
  const size = put(wasm, 'Hello');
  assert.equal(wasm.longhand_render(size, 1, 1, 0, 1, 0, 0), 4);
  assert.equal(made(wasm), 'WIDTH_TOO_SMALL width 1 is too narrow: the narrowest that fits is 7, for "H"');
});

test('the missing characters of a text in a repertoire, whatever the last render\'s settings', () => {
  const wasm = instance();
  assert.equal(wasm.longhand_find_missing(put(wasm, 'a1%b1\n2'), 0), 0);
  const n = wasm.longhand_missing_size();
  assert.deepEqual(Array.from(new Uint32Array(wasm.memory.buffer, wasm.longhand_missing() >>> 0, n)), [0x31, 0x25, 0x32]);
  assert.equal(wasm.longhand_find_missing(put(wasm, 'a1%'), 1), 0);
  assert.equal(wasm.longhand_missing_size(), 0);
  assert.equal(wasm.longhand_find_missing(put(wasm, 'a'), 2), 2);
});
