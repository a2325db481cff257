// Bad arguments are refused before anything is rendered; the error names what is wrong.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { render, renderInput } from '../index.js';
import { nativeInput, nativeMessage } from './native.js';

const BAD_VALUES = [-1, -2147483648, 2147483648, 2 ** 53, 1.5, -0.5, NaN, Infinity, -Infinity, '1', '', null, true, 1n, {}, [1], Symbol('x')];

test('a bad option value throws a RangeError naming the option', () => {
  for (const name of ['letterSpacing', 'tailLength']) {
    for (const value of BAD_VALUES) {
      for (const fn of [render, renderInput]) {
        assert.throws(
          () => fn('Hello', { [name]: value }),
          (error) => error instanceof RangeError && error.message.includes(name),
          `${fn.name} with ${name} = ${String(value)}`,
        );
      }
    }
  }
});

test('the other option is not blamed', () => {
  assert.throws(() => render('Hi', { letterSpacing: 1, tailLength: -1 }), (e) => !e.message.includes('letterSpacing'));
  assert.throws(() => render('Hi', { letterSpacing: -1, tailLength: 1 }), (e) => !e.message.includes('tailLength'));
});

test('options that are not an object, and texts that are neither a string nor bytes, throw a TypeError', () => {
  for (const options of [1, 'x', true]) {
    assert.throws(() => render('Hi', options), TypeError);
  }
  for (const text of [undefined, null, 1, ['a'], { length: 1 }, new Uint16Array(2)]) {
    assert.throws(() => render(text), TypeError);
    assert.throws(() => renderInput(text), TypeError);
  }
});

test('missing options and undefined values are the program\'s defaults', () => {
  const text = 'Hello there, world';
  const expected = nativeMessage(text);
  for (const options of [undefined, null, {}, { letterSpacing: undefined, tailLength: undefined }]) {
    assert.equal(render(text, options), expected, `options ${String(options && JSON.stringify(options))}`);
  }
  assert.equal(renderInput(text), nativeInput(text));
});
