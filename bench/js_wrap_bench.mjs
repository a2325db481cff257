// Wrapping against drawing the same paragraph unwrapped, in the package:
// render() on 10 KB of prose as one line, the full repertoire, with and
// without `width: 80`. The paragraph is bench/wrap_bench.cpp's, word for word.
// Prints "unwrapped_ns_per_byte wrapped_ns_per_byte", the best of RUNS passes.
// Usage: node bench/js_wrap_bench.mjs [RUNS]   (needs the wasm build's package,
// staged in build-wasm/package)
import { render } from '../build-wasm/package/index.js';

const runs = Math.max(1, Number(process.argv[2] ?? 5));

// The same words and the same 64-bit linear congruential generator as the
// native benchmark, so both wrap the same text.
function paragraph(size) {
  const words = ['Pack', 'my', 'box', 'with', 'five', 'dozen', 'liquor', 'jugs!', 'The', 'quick', 'brown', 'fox',
    'jumps', 'over', 'the', 'lazy', 'dog.', 'How', 'vexingly', 'daft', 'zebras'];
  const mask = (1n << 64n) - 1n;
  let state = 1n;
  let text = '';
  while (text.length < size) {
    state = (state * 6364136223846793005n + 1442695040888963407n) & mask;
    if (text.length > 0) text += ' ';
    text += words[Number((state >> 33n) % BigInt(words.length))];
  }
  return text.slice(0, size);
}

const text = paragraph(10 * 1024);
const unwrapped = { repertoire: 'full' };
const wrapped = { repertoire: 'full', width: 80 };
if (render(text, wrapped).split('\n').some((row) => row.length > 80)) throw new Error('a row is wider than 80');

// Enough calls per pass that a pass takes tens of milliseconds; the two are
// timed in turns so that a busy machine slows both alike.
const calls = 50;
function pass(options) {
  const start = process.hrtime.bigint();
  for (let i = 0; i < calls; i++) render(text, options);
  return Number(process.hrtime.bigint() - start) / (calls * text.length);
}
let bestUnwrapped = Infinity;
let bestWrapped = Infinity;
pass(unwrapped);
pass(wrapped);
for (let i = 0; i < runs; i++) {
  bestUnwrapped = Math.min(bestUnwrapped, pass(unwrapped));
  bestWrapped = Math.min(bestWrapped, pass(wrapped));
}
console.log(bestUnwrapped.toFixed(2), bestWrapped.toFixed(2));
