// The WebAssembly core driven from JavaScript on the benchmark corpus, in ns
// per input byte, best of RUNS passes. Prints two figures:
//   the core: the corpus bytes copied into the module's memory and rendered
//     chunk by chunk into the module's output buffer by one call; no string
//     involved;
//   renderInput: the corpus as a JavaScript string in, the rows as one out.
// With EXPECTED (the native program's output for the corpus) both results are
// first checked against it.
// Usage: node bench/js_bench.mjs CORPUS [RUNS [EXPECTED]]   (needs the wasm build's
// package, staged in build-wasm/package)
import { readFileSync } from 'node:fs';
import { inflateRawSync } from 'node:zlib';

const [corpusPath, runsArg, expectedPath] = process.argv.slice(2);
const runs = Math.max(1, Number(runsArg ?? 5));
const corpus = readFileSync(corpusPath);
const text = corpus.toString('latin1');
if (Buffer.byteLength(text, 'utf8') !== corpus.length) throw new Error('the corpus must be ASCII');

const { default: embedded } = await import('../build-wasm/package/longhand-wasm.js');
const { instance } = await WebAssembly.instantiate(inflateRawSync(Buffer.from(embedded, 'base64')), {});
const wasm = instance.exports;
wasm.__wasm_call_ctors();
const { renderInput } = await import('../build-wasm/package/index.js');

function best(fn) {
  let min = Infinity;
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    fn();
    min = Math.min(min, Number(process.hrtime.bigint() - start));
  }
  return (min / corpus.length).toFixed(1);
}

// The module gives back an input buffer of more than a few MiB after each
// call, so each call copies the corpus in, as renderInput does.
const render_core = () => {
  const at = wasm.longhand_input(corpus.length) >>> 0;
  if (at === 0) throw new Error('the module ran out of memory');
  new Uint8Array(wasm.memory.buffer, at, corpus.length).set(corpus);
  // The program's repertoire, no width, no output limit, input mode.
  if (wasm.longhand_render(corpus.length, 1, 1, 0, 0, 0, 1) !== 0) throw new Error('the module ran out of memory');
};

if (expectedPath) {
  const expected = readFileSync(expectedPath);
  render_core();
  const rows = new Uint8Array(wasm.memory.buffer, wasm.longhand_output() >>> 0, wasm.longhand_output_size() >>> 0);
  if (Buffer.compare(rows, expected) !== 0) throw new Error('the module differs from the native program');
  if (renderInput(text, { repertoire: 'program' }) !== expected.toString('latin1')) throw new Error('renderInput differs from the native program');
}
console.log(best(render_core), best(() => renderInput(text, { repertoire: 'program' })));
