// The npm package as published: what `npm pack` makes of the staged package,
// installed from the tarball into fresh projects and used there, from
// CommonJS, from an ES module and from TypeScript.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { nativeInput, nativeMessage } from './native.js';
import { DEV, MODULE, PACKAGE, SOURCE, fresh } from './package.js';

// What a program loads (the readable modules and the embedded WebAssembly),
// and the whole package with its types for import and for require, its
// README, its licence and the longhand-text bin with the command's own
// module (44 KB of it). The library's module holds the core's comment styles
// and SVG writer (7 KB of it), the Cyrillic and Greek letters (12 KB of it:
// 119 glyphs of their own with their anchors, the lookup of the letters, and
// the Unicode table's Greek, Cyrillic and Greek Extended letters) and the
// core's checks of the options and its messages for every failure (5.6 KB of
// it, too_narrow_message 1.7 KB); the kept accented letters of Cyrillic and
// Greek cost 459 bytes; the break finder's byte classes in tables of 256,
// one lookup a byte where wrapping finds its words, 154 bytes; wrapping's one
// pass over plain words (one loop with unwrapped drawing's, in place of
// wrapping's guess of the words that will not fit) 340 bytes. The module is
// embedded compressed, so what a program loads grows by about two thirds of
// what it adds, but by 868 bytes for the one pass, whose code compresses less
// well than what it replaced. Measured with the wasm preset's clang 14: 53,153
// bytes loaded, 125,226 unpacked, a module of 78,257 bytes.
const MAX_LOADED = 52 * 1024;
const MAX_UNPACKED = 124 * 1024;
const LOADED = ['index.cjs', 'index.js', 'inflate.js', 'longhand-wasm.js'];
const MAX_MODULE = 76 * 1024 + 512;

function npm(args, cwd) {
  return execFileSync('npm', [...args, '--no-audit', '--no-fund', '--no-update-notifier'], { cwd, encoding: 'utf8' });
}
const run = (file, cwd) => execFileSync(process.execPath, [file], { cwd, encoding: 'latin1' });

const expected = nativeMessage('Hello, world', { letterSpacing: 2 }) + nativeInput('ab\ncd', { tailLength: 3 });
const USE = "render('Hello, world', { letterSpacing: 2 }) + renderInput('ab\\ncd', { tailLength: 3 })";

let dir;
let packed;
before(() => {
  dir = mkdtempSync(join(tmpdir(), 'longhand-pack-'));
  [packed] = JSON.parse(npm(['pack', '--json', '--pack-destination', dir], PACKAGE));
});
after(() => rmSync(dir, { recursive: true, force: true }));

function project(name, manifest) {
  const app = join(dir, name);
  mkdirSync(app);
  if (manifest) writeFileSync(join(app, 'package.json'), JSON.stringify(manifest));
  else npm(['init', '-y'], app);
  npm(['install', '--offline', join(dir, packed.filename)], app);
  return app;
}

test('the package: its files, no dependencies, small, the module small', () => {
  assert.deepEqual(packed.files.map((f) => f.path).sort(), [
    'LICENSE', 'README.md', 'bin/longhand-text.js', 'command.js', 'index.cjs', 'index.d.cts', 'index.d.ts', 'index.js', 'inflate.js',
    'longhand-text-wasm.js', 'longhand-wasm.js', 'package.json',
  ]);
  const loaded = packed.files.filter((f) => LOADED.includes(f.path)).reduce((n, f) => n + f.size, 0);
  assert.ok(loaded <= MAX_LOADED, `${loaded} bytes loaded`);
  assert.ok(packed.unpackedSize <= MAX_UNPACKED, `${packed.unpackedSize} bytes unpacked`);
  assert.ok(statSync(MODULE).size <= MAX_MODULE, `the module takes ${statSync(MODULE).size} bytes`);
  const manifest = JSON.parse(readFileSync(join(PACKAGE, 'package.json'), 'utf8'));
  for (const key of ['dependencies', 'peerDependencies', 'optionalDependencies', 'bundleDependencies', 'devDependencies', 'scripts']) {
    assert.equal(manifest[key], undefined, key);
  }
  assert.equal(manifest.repository.directory, 'js');
});

test('the version is the project\'s, in package.json and in the module', async () => {
  const [, project] = /\bproject\(longhand\s+VERSION\s+(\d+\.\d+\.\d+)/.exec(readFileSync(join(SOURCE, 'CMakeLists.txt'), 'utf8'));
  assert.equal(packed.version, project);
  assert.equal((await fresh()).version, project);
});

test('a project made by npm init -y requires it, and imports it', () => {
  const app = project('app');
  writeFileSync(join(app, 'main.js'), `const { render, renderInput, version } = require('longhand');
if (version !== require('longhand/package.json').version) throw new Error(version);
process.stdout.write(${USE});\n`);
  assert.equal(run('main.js', app), expected);
  writeFileSync(join(app, 'main.mjs'), `import { render, renderInput } from 'longhand';\nprocess.stdout.write(${USE});\n`);
  assert.equal(run('main.mjs', app), expected);
  // One module behind both: require and import share the instance.
  writeFileSync(join(app, 'both.mjs'), `import { createRequire } from 'node:module';
import * as esm from 'longhand';
const cjs = createRequire(import.meta.url)('longhand');
process.stdout.write(String(cjs.render === esm.render));\n`);
  assert.equal(run('both.mjs', app), 'true');
});

test('its default export is the module\'s functions and values, on one object, from import and from require', () => {
  const app = project('default');
  writeFileSync(join(app, 'main.mjs'), `import longhand, * as named from 'longhand';
const keys = Object.keys(named).filter((k) => k !== 'default');
if (keys.some((k) => longhand[k] !== named[k]) || Object.keys(longhand).length !== keys.length) throw new Error('differs');
process.stdout.write(longhand.render('Hello, world', { letterSpacing: 2 }) + longhand.renderInput('ab\\ncd', { tailLength: 3 }));\n`);
  assert.equal(run('main.mjs', app), expected);
  writeFileSync(join(app, 'main.cjs'), `const longhand = require('longhand').default;
process.stdout.write(longhand.render('Hello, world', { letterSpacing: 2 }) + longhand.renderInput('ab\\ncd', { tailLength: 3 }));\n`);
  assert.equal(run('main.cjs', app), expected);
});

test('an error\'s stack names the package\'s functions, at lines that read as code', () => {
  const app = project('stack');
  writeFileSync(join(app, 'main.mjs'), `import { render } from 'longhand';
try { render('Hi', { letterSpacing: -1 }); } catch (e) { process.stdout.write(e.stack); }\n`);
  const stack = run('main.mjs', app);
  const frames = [...stack.matchAll(/^ +at (\S+) \((.*node_modules\/longhand\/index\.js):(\d+):\d+\)$/gm)];
  assert.deepEqual(frames.map((f) => f[1]), ['error', 'refused', 'number', 'settings', 'prepare', 'run', 'render'], stack);
  const lines = readFileSync(new URL(frames[0][2]), 'utf8').split('\n');
  for (const [, name, , line] of frames) {
    const code = lines[line - 1];
    assert.ok(code.length < 160, `${name}: line ${line} is ${code.length} characters long`);
  }
  assert.match(lines[frames[1][3] - 1], /return error\(RangeError, "ERR_OUT_OF_RANGE"/);
});

test('TypeScript with module node16 requires and imports it from CommonJS, with the .d.cts types', () => {
  const app = project('ts16', { name: 'ts16', private: true });
  writeFileSync(join(app, 'tsconfig.json'), JSON.stringify({
    compilerOptions: {
      module: 'node16', target: 'es2022', strict: true, esModuleInterop: true, outDir: 'out', skipLibCheck: false, types: [],
    },
    files: ['main.ts', 'esm.mts'],
  }));
  writeFileSync(join(app, 'main.ts'), `import longhand = require('longhand');
import lh from 'longhand';
import { renderInput, type Options } from 'longhand';
const options: Options = { letterSpacing: 2 };
// @ts-expect-error: no such option, so the types are read
longhand.render('x', { spacing: 2 });
const out: string = longhand.render('Hello, world', options) + lh.renderInput('ab\\ncd', { tailLength: 3 });
if (renderInput !== lh.renderInput) throw new Error('two modules');
declare const process: { stdout: { write(s: string): void } };
process.stdout.write(out);\n`);
  writeFileSync(join(app, 'esm.mts'), `import longhand from 'longhand';
declare const process: { stdout: { write(s: string): void } };
process.stdout.write(longhand.render('Hello, world', { letterSpacing: 2 }) + longhand.renderInput('ab\\ncd', { tailLength: 3 }));\n`);
  const tsc = spawnSync(process.execPath, [join(DEV, 'typescript', 'bin', 'tsc'), '-p', '.'], { cwd: app, encoding: 'utf8' });
  assert.equal(tsc.status, 0, tsc.stdout + tsc.stderr);
  assert.equal(run('out/main.js', app), expected);
  assert.equal(run('out/esm.mjs', app), expected);
});

test('TypeScript with module nodenext imports and requires it, and the compiled files run', () => {
  const app = project('ts', { name: 'ts', private: true, type: 'module' });
  writeFileSync(join(app, 'tsconfig.json'), JSON.stringify({
    compilerOptions: { module: 'nodenext', target: 'es2022', strict: true, outDir: 'out', skipLibCheck: false, types: [] },
    files: ['esm.mts', 'cjs.cts'],
  }));
  writeFileSync(join(app, 'esm.mts'), `import { render, renderInput, type Options } from 'longhand';
declare const process: { stdout: { write(s: string): void } };
const options: Options = { letterSpacing: 2 };
process.stdout.write(render('Hello, world', options) + renderInput('ab\\ncd', { tailLength: 3 }));\n`);
  writeFileSync(join(app, 'cjs.cts'), `import longhand = require('longhand');
const out: string = longhand.render('Hello, world', { letterSpacing: 2 }) + longhand.renderInput('ab\\ncd', { tailLength: 3 });
declare const process: { stdout: { write(s: string): void } };
process.stdout.write(out);\n`);
  const tsc = spawnSync(process.execPath, [join(DEV, 'typescript', 'bin', 'tsc'), '-p', '.'], { cwd: app, encoding: 'utf8' });
  assert.equal(tsc.status, 0, tsc.stdout + tsc.stderr);
  assert.equal(run('out/esm.mjs', app), expected);
  assert.equal(run('out/cjs.cjs', app), expected);
});
