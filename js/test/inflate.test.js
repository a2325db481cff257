// The package's DEFLATE decoder against zlib's encoder, over every kind of
// block zlib writes; and a damaged stream is an error, never wrong bytes.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { constants, deflateRawSync, inflateRawSync } from 'node:zlib';

import { MODULE, PACKAGE } from './package.js';

const { inflate } = await import(pathToFileURL(join(PACKAGE, 'inflate.js')).href);

function random(seed, n) {
  const out = new Uint8Array(n);
  let a = seed;
  for (let i = 0; i < n; i++) {
    a = (Math.imul(a, 1103515245) + 12345) >>> 0;
    out[i] = a >>> 24;
  }
  return out;
}

const DATA = [
  ['nothing', new Uint8Array(0)],
  ['one byte', Uint8Array.of(65)],
  ['text', Buffer.from('joined-up handwriting, quickly written. '.repeat(300))],
  ['random', random(1, 70000)],
  ['runs', Uint8Array.from({ length: 100000 }, (_, i) => (i >> 9) & 3)],
  ['the module', readFileSync(MODULE)],
];
const SETTINGS = [
  ['stored', { level: 0 }],
  ['fastest', { level: 1 }],
  ['best', { level: 9 }],
  ['fixed codes', { level: 9, strategy: constants.Z_FIXED }],
  ['codes only', { level: 9, strategy: constants.Z_HUFFMAN_ONLY }],
  ['runs only', { level: 9, strategy: constants.Z_RLE }],
];

test('inflate gives back what zlib deflated', () => {
  for (const [name, data] of DATA) {
    for (const [how, options] of SETTINGS) {
      const packed = deflateRawSync(data, options);
      assert.deepEqual(Buffer.from(inflate(packed, data.length)), Buffer.from(data), `${name}, ${how}`);
    }
  }
});

test('a damaged or cut stream, or a wrong size, throws', () => {
  const data = Buffer.from('joined-up handwriting '.repeat(100));
  const packed = deflateRawSync(data, { level: 9 });
  const damaged = [
    ['cut short', packed.subarray(0, packed.length >> 1), data.length],
    ['longer than said', packed, data.length - 1],
    ['shorter than said', packed, data.length + 1],
    ['block type 3', Uint8Array.of(0x07, 0, 0), 0],
    ['stored length not matching its complement', Uint8Array.of(0x01, 0x05, 0x00, 0x00, 0x00), 5],
  ];
  for (const [name, bytes, size] of damaged) {
    assert.throws(() => inflate(bytes, size), /damaged/, name);
  }
});

// A dynamic block written bit by bit: zlib balances its trees, so it never
// gives a literal code this deep. Literals 0..13 take codes of 1 to 14 bits,
// literal 14 and the end of the block 15 bits each: a complete code.
function deepBlock(data) {
  const bytes = [];
  let buffer = 0;
  let held = 0;
  const put = (value, n) => {
    for (let i = 0; i < n; i++) {
      buffer |= ((value >> i) & 1) << held;
      if (++held === 8) bytes.push(buffer), buffer = 0, held = 0;
    }
  };
  // Canonical codes from lengths, written first bit first as the format wants.
  const codes = (lengths) => {
    const next = [];
    for (let n = 1, c = 0; n <= 15; n++) {
      c = (c + lengths.filter((l) => l === n - 1 && n > 1).length) << 1;
      next[n] = n === 1 ? 0 : c;
    }
    return lengths.map((n) => (n === 0 ? null : [next[n]++, n]));
  };
  const putCode = ([code, n]) => { for (let i = n - 1; i >= 0; i--) put((code >> i) & 1, 1); };
  const literalLengths = new Array(257).fill(0);
  for (let s = 0; s < 14; s++) literalLengths[s] = s + 1;
  literalLengths[14] = 15;
  literalLengths[256] = 15;
  // The code length code: lengths 1..15 and the long run of zeros, 4 bits each.
  const lengthLengths = new Array(19).fill(0);
  for (let n = 1; n <= 15; n++) lengthLengths[n] = 4;
  lengthLengths[18] = 4;
  const ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
  put(1, 1); put(2, 2); put(0, 5); put(0, 5); put(19 - 4, 4);
  for (const s of ORDER) put(lengthLengths[s], 3);
  const lengthCode = codes(lengthLengths);
  for (const n of literalLengths.slice(0, 15)) putCode(lengthCode[n]);
  for (const run of [138, 103]) { putCode(lengthCode[18]); put(run - 11, 7); }
  putCode(lengthCode[15]);
  putCode(lengthCode[1]);  // the one distance code, never used
  const literal = codes(literalLengths);
  for (const b of data) putCode(literal[b]);
  putCode(literal[256]);
  if (held > 0) bytes.push(buffer);
  return Uint8Array.from(bytes);
}

test('codes of every length up to 15 bits decode', () => {
  const data = Uint8Array.from(random(3, 600), (b) => b % 15);
  const packed = deepBlock(data);
  // zlib reads the block as written: the encoder above is sound.
  assert.deepEqual(inflateRawSync(packed), Buffer.from(data));
  assert.deepEqual(Buffer.from(inflate(packed, data.length)), Buffer.from(data));
});
