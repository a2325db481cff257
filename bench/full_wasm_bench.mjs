// ns per input byte of the full and the program's repertoire in WebAssembly,
// on an ASCII line and an accented one; and ns per character of the full
// repertoire on Latin, Cyrillic and Greek words. Build the module first:
//   cmake --preset wasm -G Ninja && cmake --build build-wasm --target longhand_core
//   clang++-14 --target=wasm32-wasi -std=c++20 -O3 -fno-exceptions -fno-rtti -mbulk-memory -msimd128 \
//     -I. -Icore/include -nostartfiles -nostdlib++ -Wl,--no-entry -Wl,--strip-all -Wl,--export=__wasm_call_ctors \
//     bench/full_wasm_bench.cpp build-wasm/liblonghand.a -o build-wasm/full_wasm_bench.wasm
// Usage: node bench/full_wasm_bench.mjs [build-wasm/full_wasm_bench.wasm]
import { readFileSync } from 'node:fs';

const path = process.argv[2] ?? 'build-wasm/full_wasm_bench.wasm';
const { instance } = await WebAssembly.instantiate(readFileSync(path), {});
const wasm = instance.exports;
wasm.__wasm_call_ctors();
const times = 20000;
for (const [name, which] of [['ascii', 0], ['accented', 1]]) {
  const figures = [];
  for (const full of [0, 1]) {
    let best = Infinity;
    let bytes = 0;
    for (let run = 0; run < 7; run++) {
      const start = process.hrtime.bigint();
      bytes = wasm.bench(which, full, times);
      best = Math.min(best, Number(process.hrtime.bigint() - start));
    }
    if (bytes === 0) throw new Error('rendering failed');
    figures.push(best / (times * bytes));
  }
  console.log(`${name}: program ${figures[0].toFixed(2)} ns/byte, full ${figures[1].toFixed(2)} ns/byte, ratio ${(figures[1] / figures[0]).toFixed(2)}`);
}
const perCharacter = {};
for (const [name, which] of [['latin', 2], ['cyrillic', 3], ['greek', 4]]) {
  let best = Infinity;
  for (let run = 0; run < 7; run++) {
    const start = process.hrtime.bigint();
    if (wasm.bench(which, 1, times) === 0) throw new Error('rendering failed');
    best = Math.min(best, Number(process.hrtime.bigint() - start));
  }
  perCharacter[name] = best / (times * wasm.characters(which));
}
for (const name of ['cyrillic', 'greek']) {
  console.log(`${name} words: latin ${perCharacter.latin.toFixed(2)} ns/character, ${name} ${perCharacter[name].toFixed(2)} ns/character, ratio ${(perCharacter[name] / perCharacter.latin).toFixed(2)}`);
}
