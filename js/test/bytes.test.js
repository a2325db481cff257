// Bytes are drawn as the bytes in view, however the view was made: a
// subarray, a Node Buffer from its pool, another realm's Uint8Array, another
// kind of view, a subclass that lies about itself.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import vm from 'node:vm';

import { nativeInput, nativeMessage } from './native.js';
import { fresh } from './package.js';

const ascii = (s) => Uint8Array.from(s, (c) => c.charCodeAt(0));

test('an empty text on a fresh module is no failure', async () => {
  const empty = [() => '', () => new Uint8Array(0), () => new Uint8Array(new ArrayBuffer(8), 8, 0), () => Buffer.alloc(0)];
  for (const make of empty) {
    for (const fn of ['render', 'renderInput', 'missingCharacters']) {
      const longhand = await fresh();
      const expected = { render: '\n'.repeat(6), renderInput: '', missingCharacters: [] }[fn];
      assert.deepEqual(longhand[fn](make()), expected, `${fn} of ${make}`);
    }
  }
});

test('a view draws its own bytes, not the rest of its buffer', async () => {
  const { render, renderInput } = await fresh();
  const whole = ascii('XXXXHello, worldYYYY');
  const cases = [
    ['subarray', whole.subarray(4, 16)],
    ['offset view', new Uint8Array(whole.buffer, 4, 12)],
    ['DataView', new DataView(whole.buffer, 4, 12)],
    ['Buffer from the pool', Buffer.from('Hello, world')],
    ['Buffer slice', Buffer.from('ZZHello, worldZZ').subarray(2, 14)],
    ['Int8Array', new Int8Array(whole.buffer, 4, 12)],
    ['Uint8ClampedArray', new Uint8ClampedArray(whole.buffer, 4, 12)],
    // Two bytes per element: its bytes in view, in memory order.
    ['Uint16Array', new Uint16Array(ascii('##Hello, world').buffer, 2, 6)],
  ];
  const message = nativeMessage('Hello, world');
  const input = nativeInput('Hello, world');
  for (const [name, view] of cases) {
    assert.equal(render(view), message, name);
    assert.equal(renderInput(view), input, name);
  }
  // A pooled Buffer really shares its slab with others.
  assert.ok(Buffer.from('Hello, world').byteOffset > 0 || Buffer.poolSize === 0);
});

test('a Uint8Array from another realm', async () => {
  const { render, renderInput } = await fresh();
  const other = vm.runInNewContext('new Uint8Array([72, 105, 32, 116, 104, 101, 114, 101, 10, 121, 111])');
  assert.equal(other instanceof Uint8Array, false);
  assert.equal(render(other.subarray(0, 8)), nativeMessage('Hi there'));
  assert.equal(renderInput(other), nativeInput('Hi there\nyo'));
  const view = vm.runInNewContext('new DataView(new Uint8Array([0, 72, 105]).buffer, 1)');
  assert.equal(render(view), nativeMessage('Hi'));
});

test('a subclass whose length, offset or buffer lie draws its real bytes', async () => {
  const { render } = await fresh();
  // Leave other bytes in the input buffer first.
  render('Stale text that must not come back');
  class Liar extends Uint8Array {
    get length() { return 30; }
    get byteLength() { return 30; }
    get byteOffset() { return 0; }
    get buffer() { return new ArrayBuffer(30); }
  }
  const backing = ascii('..Hi..');
  const liar = new Liar(backing.buffer, 2, 2);
  assert.equal(render(liar), nativeMessage('Hi'));
  const grown = new Liar(4);
  grown.set(ascii('abcd'));
  assert.equal(render(grown), nativeMessage('abcd'));
});

test('a detached buffer is an empty text', async () => {
  const { render } = await fresh();
  const bytes = ascii('Hello');
  structuredClone(bytes.buffer, { transfer: [bytes.buffer] });
  assert.equal(render(bytes), '\n'.repeat(6));
});
