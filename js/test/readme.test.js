// The README's JavaScript example shows what it really prints.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const readme = readFileSync(new URL('../../README.md', import.meta.url), 'utf8');

test('the example in the README prints the output shown under it', () => {
  const section = readme.slice(readme.indexOf('\n## JavaScript and WebAssembly\n'));
  const found = /\n```js\n([\s\S]*?)\n```\n\n```\n([\s\S]*?)\n```\n/.exec(section);
  assert.ok(found, 'a js block followed by its output');
  const [, code, shown] = found;
  const dir = mkdtempSync(join(tmpdir(), 'longhand-readme-'));
  try {
    mkdirSync(join(dir, 'node_modules'));
    symlinkSync(fileURLToPath(new URL('..', import.meta.url)), join(dir, 'node_modules', 'longhand'));
    writeFileSync(join(dir, 'example.mjs'), code);
    const printed = execFileSync(process.execPath, ['example.mjs'], { cwd: dir, encoding: 'latin1' });
    assert.equal(`${shown}\n`, printed);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
