// The module against the native program: the program's output is the expected
// value for every text, in both modes, and for the options over their range.
// The program draws with the program's repertoire, so every call asks for it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { nativeInput, nativeMessage } from './native.js';
import { fresh, SOURCE } from './package.js';

const longhand = await fresh();
const render = (text, options) => longhand.render(text, { ...options, repertoire: 'program' });
const renderInput = (text, options) => longhand.renderInput(text, { ...options, repertoire: 'program' });

// A fixed-seed generator (mulberry32), so that a failure can be replayed.
function generator(seed) {
  let a = seed >>> 0;
  return (n) => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (((t ^ (t >>> 14)) >>> 0) % n);
  };
}

// Pieces a text is made of: letters joined into words, capitals, marks, digits,
// spaces and underscores in runs, newlines, and code points past 127, a lone
// surrogate among them (TextEncoder and Buffer both give U+FFFD for it).
const PIECES = [
  ...'abcdefghijklmnopqrstuvwxyz'.split(''), 'the', 'joined', 'quickly', 'handwriting',
  ...'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.split(''), ...'!"#$\',-.:;?`'.split(''), ...'%&()*+/<=>@[\\]^{|}~'.split(''),
  '0', '7', ' ', ' ', '  ', '     ', '_', '__', '_____', '\n', '\t', '\r',
  '\u0080', '\u00e9', '\u00df', '\u07ff', '\u0800', '\u20ac', '\uffff', '\u{1f600}', '\u{10ffff}', '\ud800',
];

function text(random, length) {
  let s = '';
  while (s.length < length) s += PIECES[random(PIECES.length)];
  return s;
}

function as_message(s) {
  const m = s.replace(/^-+/, '');
  return m === '' ? 'x' : m;
}

test('the specimen, in input mode, as a string and as bytes', () => {
  const specimen = readFileSync(join(SOURCE, 'doc', 'specimen.in'));
  const expected = nativeInput(specimen);
  assert.equal(renderInput(specimen.toString('utf8')), expected);
  assert.equal(renderInput(new Uint8Array(specimen)), expected);
});

test('every byte value, in input mode and as one message', () => {
  const all = new Uint8Array(256).map((_, i) => i);
  assert.equal(renderInput(all), nativeInput(all));
  // An argument cannot hold NUL and Node passes arguments as UTF-8, so the
  // message is every code point from 1 to 255, encoded as UTF-8.
  const latin = Array.from({ length: 255 }, (_, i) => String.fromCharCode(i + 1)).join('');
  assert.equal(render(as_message(latin)), nativeMessage(as_message(latin)));
});

test('random bytes of every value, in input mode', () => {
  const random = generator(1);
  for (let k = 0; k < 60; k++) {
    const bytes = new Uint8Array(1 + random(600)).map(() => random(256));
    assert.equal(renderInput(bytes), nativeInput(bytes), `bytes ${Buffer.from(bytes).toString('hex')}`);
  }
});

test('generated texts, in both modes', () => {
  const random = generator(2);
  for (let k = 0; k < 150; k++) {
    const s = text(random, 1 + random(k < 120 ? 80 : 1500));
    assert.equal(renderInput(s), nativeInput(s), `input ${JSON.stringify(s)}`);
    const m = as_message(s);
    assert.equal(render(m), nativeMessage(m), `message ${JSON.stringify(m)}`);
  }
});

test('long lines: split after 254 bytes in input mode, one block as a message', () => {
  for (const n of [253, 254, 255, 508, 509, 3000]) {
    for (const piece of ['a', 'handwriting ', '\u20ac', 'o_', 'Q ']) {
      const s = piece.repeat(n).slice(0, n);
      assert.equal(renderInput(s), nativeInput(s), `input of ${n} x ${JSON.stringify(piece)}`);
      assert.equal(renderInput(`${s}\n${s}`), nativeInput(`${s}\n${s}`));
      assert.equal(render(s), nativeMessage(s), `message of ${n} x ${JSON.stringify(piece)}`);
    }
  }
});

test('the options over their range', () => {
  const texts = ['Hello, world', 'a b  c', 'joined up_ handwriting__ ', '_x_ Quick!'];
  for (const letterSpacing of [0, 1, 2, 5, 17, 1000]) {
    for (const tailLength of [0, 1, 3, 250]) {
      const options = { letterSpacing, tailLength };
      for (const s of texts) {
        assert.equal(render(s, options), nativeMessage(s, options), `${JSON.stringify(s)} ${JSON.stringify(options)}`);
      }
      assert.equal(renderInput(texts.join('\n'), options), nativeInput(texts.join('\n'), options));
    }
  }
});

test('the largest option values on texts they leave short', () => {
  const MAX = 2147483647;
  // One glyph each: the letter spacing never applies.
  for (const s of ['a', ' Q ', '_x_', '1z2', 'C  ']) {
    assert.equal(render(s, { letterSpacing: MAX }), nativeMessage(s, { letterSpacing: MAX }));
  }
  // Every word ends in a glyph without an outgoing stroke: no tail is drawn.
  for (const s of ['C', 'Hi!', 'TOP', 'Quick, brown: fox.']) {
    assert.equal(render(s, { tailLength: MAX }), nativeMessage(s, { tailLength: MAX }));
    assert.equal(renderInput(s, { tailLength: MAX }), nativeInput(s, { tailLength: MAX }));
  }
  assert.equal(render('C', { letterSpacing: MAX, tailLength: MAX }), nativeMessage('C', { letterSpacing: MAX, tailLength: MAX }));
});

test('an empty text: six empty rows as a message, nothing as input', () => {
  // The program takes an empty message as "read standard input", so the
  // expected block is that of a line holding nothing but its newline.
  assert.equal(render(''), nativeInput('\n'));
  assert.equal(render(new Uint8Array(0)), nativeInput('\n'));
  assert.equal(renderInput(''), nativeInput(''));
  assert.equal(renderInput(''), '');
});
