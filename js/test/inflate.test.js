// The package's DEFLATE decoder against zlib's encoder, over every kind of
// block zlib writes; and a damaged stream is an error, never wrong bytes.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { constants, deflateRawSync } from 'node:zlib';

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
