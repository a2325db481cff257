// Stages the npm package in a build folder: the package's sources as esbuild
// prints them (the comments go, the names and one statement a line stay, so
// that a stack trace reads as the code; the commented form is in the
// repository), the types for import and for require, the project's
// licence, package.json with the project's version, and the WebAssembly module
// embedded as a JavaScript module (raw DEFLATE, base64), so that the package
// needs no separate file at run time and stays small.
//
//   node tools/stage.mjs MODULE.wasm VERSION LICENSE OUTPUT_DIR NODE_MODULES
// NODE_MODULES holds the pinned devDependencies, esbuild among them.
import { chmodSync, copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateRawSync } from 'node:zlib';

const source = join(dirname(fileURLToPath(import.meta.url)), '..');
const [wasm, version, licence, out, modules, commandWasm] = process.argv.slice(2);
if (!commandWasm) {
  console.error('usage: node tools/stage.mjs MODULE.wasm VERSION LICENSE OUTPUT_DIR NODE_MODULES COMMAND.wasm');
  process.exit(2);
}
const fail = (message) => {
  console.error(`stage.mjs: ${message}`);
  process.exit(1);
};
if (!/^\d+\.\d+\.\d+$/.test(version)) fail(`not a version: ${version}`);

for (const file of [wasm, commandWasm]) {
  const imports = WebAssembly.Module.imports(new WebAssembly.Module(readFileSync(file)));
  if (imports.length !== 0) {
    fail(`${file}: the module must import nothing, but imports ${imports.map((i) => `${i.module}.${i.name}`).join(', ')}`);
  }
}

// Afresh, so that a file no longer in the package does not linger.
rmSync(out, { recursive: true, force: true });
mkdirSync(join(out, 'bin'), { recursive: true });
for (const file of ['index.d.ts', 'README.md']) copyFileSync(join(source, file), join(out, file));
// The same declarations for require: under TypeScript's node16 and nodenext
// a .d.cts types the CommonJS entry, whose exports are the ES module's.
copyFileSync(join(source, 'index.d.ts'), join(out, 'index.d.cts'));
// Only comments and blank lines go: the modules keep their names, their
// imports and exports, and their syntax.
const { transformSync } = createRequire(join(modules, 'noop.js'))('esbuild');
for (const file of ['index.js', 'index.cjs', 'inflate.js', 'command.js', 'bin/longhand-text.js']) {
  const { code } = transformSync(readFileSync(join(source, file), 'utf8'), { loader: 'js', sourcefile: file, legalComments: 'none' });
  writeFileSync(join(out, file), code);
}
chmodSync(join(out, 'bin', 'longhand-text.js'), 0o755);
copyFileSync(licence, join(out, 'LICENSE'));

// What the package needs to be used, not what its tests need to run.
const manifest = JSON.parse(readFileSync(join(source, 'package.json'), 'utf8'));
manifest.version = version;
delete manifest.devDependencies;
delete manifest.scripts;
writeFileSync(join(out, 'package.json'), `${JSON.stringify(manifest, null, 2)}\n`);

// Each module embedded as a JavaScript module, the library's with the version.
for (const [file, name, extra] of [[wasm, 'longhand-wasm.js', `export const version = '${version}';\n`],
  [commandWasm, 'longhand-text-wasm.js', '']]) {
  const bytes = readFileSync(file);
  const packed = deflateRawSync(bytes, { level: 9, memLevel: 9 }).toString('base64');
  writeFileSync(join(out, name), `// Made from ${basename(file)} by tools/stage.mjs.
${extra}export const size = ${bytes.length};
export default '${packed}';
`);
}
