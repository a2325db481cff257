// The repertoires, wrapping and the missing characters, as the core has them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { nativeInput, nativeMessage } from './native.js';
import { fresh } from './package.js';

const { render, renderInput, missingCharacters } = await fresh();

// Texts whose marks, digits and letters past ASCII the repertoires may draw differently.
const TEXTS = ['Hello, world', 'caf\u00e9 na\u00efve \u00c5ngstr\u00f6m', '3 \u201cquoted\u201d \u2014 dash\u2026', 'x = [1 + 2] * 3%', '\u20ac5 \u{1f600}'];

test('the program\'s repertoire gives the program\'s bytes, for strings as UTF-8 and for bytes', () => {
  for (const text of TEXTS) {
    const options = { repertoire: 'program' };
    assert.equal(render(text, options), nativeMessage(text), text);
    assert.equal(renderInput(text, options), nativeInput(text), text);
    const bytes = new TextEncoder().encode(text);
    assert.equal(render(bytes), nativeMessage(text), `bytes of ${text}`);
    assert.equal(renderInput(bytes, options), nativeInput(bytes), `bytes of ${text}`);
  }
});

test('a string is drawn with the full repertoire and bytes with the program\'s unless asked otherwise', () => {
  for (const text of TEXTS) {
    const bytes = new TextEncoder().encode(text);
    for (const [fn, name] of [[render, 'render'], [renderInput, 'renderInput'], [missingCharacters, 'missingCharacters']]) {
      assert.deepEqual(fn(text), fn(text, { repertoire: 'full' }), `${name} ${text}`);
      assert.deepEqual(fn(bytes), fn(bytes, { repertoire: 'program' }), `${name} bytes of ${text}`);
      // Bytes read as UTF-8 are the string.
      assert.deepEqual(fn(bytes, { repertoire: 'full' }), fn(text), `${name} bytes of ${text} as UTF-8`);
    }
  }
  // Where the repertoires differ, the default must be the full one.
  const differs = TEXTS.filter((t) => render(t, { repertoire: 'full' }) !== render(t, { repertoire: 'program' }));
  for (const text of differs) assert.notEqual(render(text), nativeMessage(text), text);
});

test('the missing characters: each once, in order of first appearance, one code point per string', () => {
  // Hand-worked: the program's repertoire has no digits, no % and no +.
  assert.deepEqual(missingCharacters('a1b2 %1+2', { repertoire: 'program' }), ['1', '2', '%', '+']);
  // Controls are not listed; an empty text has none.
  assert.deepEqual(missingCharacters('a\tb\r\n\n', { repertoire: 'program' }), []);
  assert.deepEqual(missingCharacters(''), []);
  // Bytes are read by their low 7 bits: 0xB1 is drawn as 0x31, a digit.
  assert.deepEqual(missingCharacters(Uint8Array.of(0x61, 0xb1, 0x31)), ['1']);
  for (const text of TEXTS) {
    const missing = missingCharacters(text);
    assert.equal(new Set(missing).size, missing.length, text);
    for (const c of missing) assert.equal([...c].length, 1, JSON.stringify(c));
  }
});

// Many short words, which fit one by one in a narrow width but not all on one row.
const words = 'ab '.repeat(40).trim();

test('width: lines that fit are drawn as they are, a newline ends a block, in both layouts', () => {
  const wide = 2147483647;
  assert.equal(render('Hello, world', { width: 0 }), nativeMessage('Hello, world'));
  assert.equal(render('Hello, world', { width: wide, repertoire: 'program' }), nativeMessage('Hello, world'));
  const expected = nativeMessage('Joined') + nativeMessage('up') + nativeMessage('hand');
  for (const fn of [render, renderInput]) {
    assert.equal(fn('Joined\nup\nhand', { width: wide, repertoire: 'program' }), expected, fn.name);
  }
});

test('width: a narrow width breaks a line into blocks no wider than it', () => {
  for (const width of [12, 25, 40, 100]) {
    const out = render(words, { width, repertoire: 'program' });
    const rows = out.split('\n').slice(0, -1);
    assert.equal(rows.length % 6, 0);
    assert.ok(rows.every((row) => row.length <= width), `width ${width}`);
    assert.ok(rows.length > 6, `width ${width}: more than one block`);
  }
  // The core's message: the narrowest width that fits, and what needs it.
  for (const [text, options, message] of [
    ['Hello', { width: 1 }, 'width 1 is too narrow: the narrowest that fits is 7, for "H"'],
    ['i', { width: 3, tailLength: 5 }, 'width 3 is too narrow: the narrowest that fits is 6, for "i" and its tail of 5 columns'],
    ['om', { width: 5 }, 'width 5 is too narrow: the narrowest that fits is 6, for "m" and its tail of 1 column'],
  ]) {
    assert.throws(
      () => render(text, options),
      (e) => e instanceof RangeError && e.code === 'ERR_LONGHAND_WIDTH_TOO_SMALL' && e.width === options.width
        && e.message === `longhand: ${message}`,
      text,
    );
  }
});

test('missingCharacters takes only the repertoire: no width, tail or limit makes it fail or differ', () => {
  // Each of these options fails renderInput on this text.
  const text = 'ab\nM1 \u{1F680}\n'.repeat(4);
  const failing = [{ width: 1 }, { tailLength: 1000, outputLimit: 3000 }, { letterSpacing: 2147483647 }, { outputLimit: 1 }];
  for (const options of failing) {
    assert.throws(() => renderInput(text, options), (e) => e.code.startsWith('ERR_LONGHAND_'), JSON.stringify(options));
    assert.deepEqual(missingCharacters(text, options), ['\u{1F680}'], JSON.stringify(options));
    // The rocket's bytes read by their low 7 bits are "p" and controls.
    assert.deepEqual(missingCharacters(text, { ...options, repertoire: 'program' }), ['1'], JSON.stringify(options));
  }
  // A bad option is still refused.
  assert.throws(() => missingCharacters(text, { width: -1 }), (e) => e.code === 'ERR_OUT_OF_RANGE' && e.option === 'width');
});
