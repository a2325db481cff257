// The READMEs' JavaScript examples print what is shown with them, and the
// package README says what a user of the package needs.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { nativeMessage } from './native.js';
import { PACKAGE, SOURCE } from './package.js';

function run(code, file) {
  const dir = mkdtempSync(join(tmpdir(), 'longhand-readme-'));
  try {
    mkdirSync(join(dir, 'node_modules'));
    symlinkSync(PACKAGE, join(dir, 'node_modules', 'longhand'));
    writeFileSync(join(dir, file), code);
    return execFileSync(process.execPath, [file], { cwd: dir, encoding: 'latin1' });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('the example in the README prints the output shown under it', () => {
  const readme = readFileSync(join(SOURCE, 'README.md'), 'utf8');
  const section = readme.slice(readme.indexOf('\n## JavaScript and WebAssembly\n'));
  const found = /\n```js\n([\s\S]*?)\n```\n\n```\n([\s\S]*?)\n```\n/.exec(section);
  assert.ok(found, 'a js block followed by its output');
  const [, code, shown] = found;
  assert.equal(`${shown}\n`, run(code, 'example.mjs'));
});

test('the package README\'s example runs as an ES module and as CommonJS', () => {
  const readme = readFileSync(join(PACKAGE, 'README.md'), 'utf8');
  const [, code] = /\n```js\n([\s\S]*?)\n```\n/.exec(readme);
  const [, esm, cjs] = /^(import .*?;)\s*\/\/ or: (.*)$/m.exec(code);
  assert.equal(run(code, 'example.mjs'), nativeMessage('Hello, world'));
  assert.equal(run(code.replace(esm, cjs), 'example.cjs'), nativeMessage('Hello, world'));
});

test('the package README links to the project, says how to install, and names every export and repertoire', async () => {
  const readme = readFileSync(join(PACKAGE, 'README.md'), 'utf8');
  const { repository } = JSON.parse(readFileSync(join(PACKAGE, 'package.json'), 'utf8'));
  const home = repository.url.replace(/^git\+/, '').replace(/\.git$/, '');
  assert.ok(readme.includes(`](${home})`), `a link to ${home}`);
  assert.match(readme, /`npm install longhand`/);
  const exports = Object.keys(await import(pathToFileURL(join(PACKAGE, 'index.js')).href));
  for (const name of [...exports, "'full'", "'program'"]) assert.ok(readme.includes(`\`${name}`), name);
});

test('the package README\'s sentence on null and undefined options holds, and doc/javascript.md says the same', async () => {
  for (const file of [join(PACKAGE, 'README.md'), join(SOURCE, 'doc', 'javascript.md')]) {
    const text = readFileSync(file, 'utf8').replace(/\s+/g, ' ');
    assert.match(text, /The options object may be left out or be `null`, for every default; in it, an option left out or `undefined` takes its default, and any other value outside its range, `null` among them, throws `ERR_OUT_OF_RANGE`\./, file);
  }
  const { render, renderInput, missingCharacters } = await import(pathToFileURL(join(PACKAGE, 'index.js')).href);
  const text = 'Hello,\nworld';
  for (const fn of [render, renderInput, missingCharacters]) {
    const plain = fn(text);
    assert.deepEqual(fn(text, null), plain, fn.name);
    assert.deepEqual(fn(text, {}), plain, fn.name);
    for (const name of ['letterSpacing', 'tailLength', 'repertoire', 'width', 'outputLimit']) {
      assert.deepEqual(fn(text, { [name]: undefined }), plain, `${fn.name}, ${name}: undefined`);
      assert.throws(() => fn(text, { [name]: null }), (e) => e.code === 'ERR_OUT_OF_RANGE' && e.message.includes(`${name} must be`)
        && e.message.endsWith('not null'), `${fn.name}, ${name}: null`);
    }
  }
  // The defaults are the program's: -i 1 -t 1.
  assert.equal(render('Hello, world', null), nativeMessage('Hello, world', { letterSpacing: 1, tailLength: 1 }));
});
