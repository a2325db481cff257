// Writes the WebAssembly module as a JavaScript module holding its bytes,
// gzip-compressed and in base64, so that the package needs no separate file at
// run time and stays small. Usage: node tools/embed.mjs longhand.wasm longhand-wasm.js
import { readFileSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';

const [input, output] = process.argv.slice(2);
if (!input || !output) {
  console.error('usage: node tools/embed.mjs MODULE.wasm OUTPUT.js');
  process.exit(2);
}
const bytes = readFileSync(input);
const imports = WebAssembly.Module.imports(new WebAssembly.Module(bytes));
if (imports.length !== 0) {
  console.error(`${input}: the module must import nothing, but imports ${imports.map((i) => `${i.module}.${i.name}`).join(', ')}`);
  process.exit(1);
}
const packed = gzipSync(bytes, { level: 9 }).toString('base64');
writeFileSync(output, `// Generated from longhand.wasm by tools/embed.mjs; not edited by hand.
export default '${packed}';
`);
