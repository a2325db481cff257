// Bad arguments are refused before anything is rendered: the error's class
// and code say what is wrong, its message names the option and shows the
// value as it was written.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { nativeInput, nativeMessage } from './native.js';
import { fresh } from './package.js';

const { render, renderInput, missingCharacters, MAX_SETTING, MAX_CHUNK } = await fresh();
const FUNCTIONS = [render, renderInput, missingCharacters];

// [value, as the message must show it]
const NOT_SETTINGS = [
  [-1, '-1'], [-2147483648, '-2147483648'], [2147483648, '2147483648'], [2 ** 53, '9007199254740992'],
  [1.5, '1.5'], [-0.5, '-0.5'], [NaN, 'NaN'], [Infinity, 'Infinity'], [-Infinity, '-Infinity'],
  ['1', '"1"'], ['', '""'], ['a "b"', '"a \\"b\\""'], [null, 'null'], [true, 'true'], [2n, '2n'], [-7n, '-7n'],
  [{}, 'an object'], [[1], 'an array'], [Symbol('x'), 'Symbol(x)'], [() => 1, 'a function'],
];

function rangeError(name, shown) {
  return (error) => {
    assert.ok(error instanceof RangeError, `${error}`);
    assert.equal(error.code, 'ERR_OUT_OF_RANGE');
    assert.ok(error.message.includes(name), error.message);
    assert.ok(error.message.endsWith(`not ${shown}`), error.message);
    return true;
  };
}

test('a bad value of a numeric option is a RangeError naming it and showing the value', () => {
  for (const name of ['letterSpacing', 'tailLength', 'width']) {
    for (const [value, shown] of NOT_SETTINGS) {
      for (const fn of FUNCTIONS) {
        assert.throws(() => fn('Hello', { [name]: value }), rangeError(name, shown), `${fn.name} ${name} ${shown}`);
      }
    }
  }
  // outputLimit takes a positive safe integer: 0 is no limit only when left out.
  const notLimits = NOT_SETTINGS.filter(([value]) => !(Number.isSafeInteger(value) && value > 0));
  for (const [value, shown] of [[0, '0'], [-0, '-0'], ...notLimits]) {
    assert.throws(() => render('Hi', { outputLimit: value }), rangeError('outputLimit', shown), shown);
  }
  for (const [value, shown] of [['latin', '"latin"'], ['Full', '"Full"'], ['', '""'], [null, 'null'], [1, '1'], [{ toString: () => 'full' }, 'an object']]) {
    assert.throws(() => render('Hi', { repertoire: value }), rangeError('repertoire', shown), shown);
  }
});

test('the options and the text are checked before the text is read, and the other option is not blamed', () => {
  assert.throws(() => render('Hi', { letterSpacing: 1, tailLength: -1 }), (e) => e.message.includes('tailLength') && !e.message.includes('letterSpacing'));
  assert.throws(() => render('Hi', { letterSpacing: -1, tailLength: 1 }), (e) => e.message.includes('letterSpacing') && !e.message.includes('tailLength'));
});

test('options that are not an object, and texts that are neither a string nor an ArrayBuffer view, are a TypeError', () => {
  for (const fn of FUNCTIONS) {
    for (const options of [1, 'x', true, 2n, Symbol('o')]) {
      assert.throws(() => fn('Hi', options), (e) => e instanceof TypeError && e.code === 'ERR_INVALID_ARG_TYPE' && /options/.test(e.message));
    }
    for (const text of [undefined, null, 1, 1n, ['a'], { length: 1 }, new ArrayBuffer(2), new Proxy(new Uint8Array(1), {})]) {
      assert.throws(() => fn(text), (e) => e instanceof TypeError && e.code === 'ERR_INVALID_ARG_TYPE' && /text/.test(e.message));
    }
  }
});

test('null, undefined, {} and undefined values are the defaults', () => {
  const text = 'Hello there, world';
  const expected = nativeMessage(text);
  for (const options of [undefined, null, {}, { letterSpacing: undefined, tailLength: undefined, width: undefined, outputLimit: undefined, repertoire: undefined }]) {
    assert.equal(render(text, options), expected, `options ${String(options && JSON.stringify(options))}`);
    assert.equal(renderInput(text, options), nativeInput(text));
    assert.deepEqual(missingCharacters('a\u{1F680}', options), ['\u{1F680}']);
  }
});

test('the exported limits', () => {
  assert.equal(MAX_SETTING, 2147483647);
  assert.equal(MAX_CHUNK, 254);
  // The largest setting is taken, one more is not.
  assert.equal(render('a', { letterSpacing: MAX_SETTING, width: MAX_SETTING }), nativeMessage('a'));
  assert.throws(() => render('a', { width: MAX_SETTING + 1 }), RangeError);
});

test('an output limit: output of exactly N bytes passes with N and fails with N - 1', () => {
  const cases = [
    [render, 'Hello, world', { letterSpacing: 3 }, nativeMessage('Hello, world', { letterSpacing: 3 })],
    [render, '', {}, '\n'.repeat(6)],
    // The limit is on the whole output, past the first block.
    [renderInput, 'Joined\nup\nhand', { tailLength: 4 }, nativeInput('Joined\nup\nhand', { tailLength: 4 })],
    [renderInput, 'x'.repeat(MAX_CHUNK * 3 + 1), {}, nativeInput('x'.repeat(MAX_CHUNK * 3 + 1))],
  ];
  for (const [fn, text, options, expected] of cases) {
    const n = expected.length;
    assert.equal(fn(text, { ...options, outputLimit: n }), expected);
    assert.equal(fn(text, { ...options, outputLimit: Number.MAX_SAFE_INTEGER }), expected);
    assert.throws(
      () => fn(text, { ...options, outputLimit: n - 1 }),
      (e) => e instanceof RangeError && e.code === 'ERR_LONGHAND_OUTPUT_LIMIT' && e.limit === n - 1 && e.message.includes(`${n - 1} bytes`),
      `${fn.name} ${JSON.stringify(text)} with ${n - 1}`,
    );
  }
  // A limit stops a huge output long before memory runs out.
  assert.throws(() => render('ab', { letterSpacing: MAX_SETTING, outputLimit: 1000 }), (e) => e.code === 'ERR_LONGHAND_OUTPUT_LIMIT' && e.limit === 1000);
  // The missing characters need no rows of that size, so no limit stops them.
  assert.deepEqual(missingCharacters('ab\u{1F680}', { tailLength: MAX_SETTING, outputLimit: 1 << 20 }), ['\u{1F680}']);
  // The module is sound afterwards.
  assert.equal(render('Hi'), nativeMessage('Hi'));
});
