// The npm package as published: what `npm pack` makes, installed into a fresh
// project from the tarball and used there.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gunzipSync } from 'node:zlib';

import { nativeInput, nativeMessage } from './native.js';

const here = fileURLToPath(new URL('..', import.meta.url));
const MAX_UNPACKED = 32 * 1024;

function npm(args, cwd) {
  return execFileSync('npm', [...args, '--no-audit', '--no-fund', '--no-update-notifier'], { cwd, encoding: 'utf8' });
}

test('the embedded module imports nothing', async () => {
  const { default: embedded } = await import('../longhand-wasm.js');
  const module = new WebAssembly.Module(gunzipSync(Buffer.from(embedded, 'base64')));
  assert.deepEqual(WebAssembly.Module.imports(module), []);
});

test('npm pack gives a small package without dependencies that a fresh project installs and uses', () => {
  const dir = mkdtempSync(join(tmpdir(), 'longhand-pack-'));
  try {
    const [packed] = JSON.parse(npm(['pack', '--json', '--pack-destination', dir], here));
    const files = packed.files.map((f) => f.path).sort();
    assert.deepEqual(files, ['LICENSE', 'index.d.ts', 'index.js', 'longhand-wasm.js', 'package.json']);
    assert.ok(packed.unpackedSize <= MAX_UNPACKED, `${packed.unpackedSize} bytes unpacked`);
    const manifest = JSON.parse(readFileSync(join(here, 'package.json'), 'utf8'));
    for (const key of ['dependencies', 'peerDependencies', 'optionalDependencies', 'bundleDependencies']) {
      assert.equal(manifest[key], undefined, key);
    }

    const app = join(dir, 'app');
    mkdirSync(app);
    writeFileSync(join(app, 'package.json'), JSON.stringify({ name: 'app', private: true, type: 'module' }));
    npm(['install', '--offline', join(dir, packed.filename)], app);
    writeFileSync(
      join(app, 'main.js'),
      "import { render, renderInput } from 'longhand';\n" +
        "process.stdout.write(render('Hello, world', { letterSpacing: 2 }) + renderInput('ab\\ncd', { tailLength: 3 }));\n",
    );
    const out = execFileSync(process.execPath, ['main.js'], { cwd: app, encoding: 'latin1' });
    assert.equal(out, nativeMessage('Hello, world', { letterSpacing: 2 }) + nativeInput('ab\ncd', { tailLength: 3 }));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('without the embedded module, importing the package says how to build it', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'longhand-missing-'));
  try {
    writeFileSync(join(dir, 'package.json'), readFileSync(join(here, 'package.json')));
    writeFileSync(join(dir, 'index.js'), readFileSync(join(here, 'index.js')));
    await assert.rejects(import(pathToFileURL(join(dir, 'index.js')).href), /longhand-wasm\.js.*missing.*cmake --workflow --preset wasm/s);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
