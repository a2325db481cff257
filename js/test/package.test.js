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

// The Cyrillic and Greek letters cost 12,381 bytes of module (48,574 before
// them, 60,955 with them: 119 glyphs of their own with their anchors, the
// lookup of the letters, and the Unicode table's Greek, Cyrillic and Greek
// Extended letters) and 3,696 bytes of package (38,889 unpacked before).
const MAX_UNPACKED = 43 * 1024;
const MAX_MODULE = 60 * 1024;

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
    'LICENSE', 'README.md', 'index.cjs', 'index.d.ts', 'index.js', 'inflate.js', 'longhand-wasm.js', 'package.json',
  ]);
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
