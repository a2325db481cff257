// Where the staged package is, and fresh instances of it: the tests run
// against the package as npm would publish it, never against the sources.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const top = fileURLToPath(new URL('../..', import.meta.url));
export const PACKAGE = process.env.LONGHAND_PACKAGE || join(top, 'build-wasm', 'package');
export const MODULE = process.env.LONGHAND_MODULE || join(top, 'build-wasm', 'js', 'longhand.wasm');
export const DEV = process.env.LONGHAND_DEV || join(top, 'build-wasm', 'js', 'dev', 'node_modules');
export const CHROMIUM = process.env.LONGHAND_CHROMIUM || '/usr/bin/chromium';
export const SOURCE = process.env.LONGHAND_SOURCE || top;

if (!existsSync(join(PACKAGE, 'longhand-wasm.js'))) {
  throw new Error(`no staged package in ${PACKAGE}: build it (cmake --workflow --preset wasm) or set LONGHAND_PACKAGE`);
}

let instances = 0;
// A new instance of the package's ES module, with a WebAssembly memory of its own.
export function fresh() {
  return import(`${pathToFileURL(join(PACKAGE, 'index.js')).href}?instance=${++instances}`);
}

// Runs an ES module script in a new Node process, with the package importable
// as `longhand`, and returns what it printed.
export function node(script, { env } = {}) {
  const prelude = `const longhand = await import(${JSON.stringify(pathToFileURL(join(PACKAGE, 'index.js')).href)});\n`;
  return execFileSync(process.execPath, ['--input-type=module', '-e', prelude + script], {
    encoding: 'latin1',
    maxBuffer: 1 << 30,
    env: { ...process.env, ...env },
  });
}
