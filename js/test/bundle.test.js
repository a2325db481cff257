// Bundlers: esbuild (its default iife format, and esm, from import and from
// require) and Vite bundle the package with no options of their own, and the
// bundles, served over HTTP, give the program's bytes in Chromium.
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { nativeInput, nativeMessage } from './native.js';
import { CHROMIUM, DEV, PACKAGE } from './package.js';

const dev = (path) => import(pathToFileURL(join(DEV, path)).href);
const { build: esbuild } = await dev('esbuild/lib/main.js');
const { build: vite } = await dev('vite/dist/node/index.js');
const { chromium } = await dev('playwright-core/index.mjs');

const expected = JSON.stringify([
  nativeMessage('Hello, world', { letterSpacing: 2 }),
  nativeInput('Joined\nup', { tailLength: 3 }),
]);
const USE = `const out = JSON.stringify([
  render('Hello, world', { letterSpacing: 2, repertoire: 'program' }),
  renderInput('Joined\\nup', { tailLength: 3, repertoire: 'program' }),
]);
document.getElementById('out').textContent = out;`;
const page = (script) => `<!doctype html><meta charset="utf-8"><pre id="out"></pre>${script}`;

let dir;
let server;
let origin;
let browser;
before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'longhand-bundle-'));
  cpSync(PACKAGE, join(dir, 'node_modules', 'longhand'), { recursive: true });
  writeFileSync(join(dir, 'package.json'), JSON.stringify({ name: 'app', private: true, type: 'module' }));
  writeFileSync(join(dir, 'import.js'), `import { render, renderInput } from 'longhand';\n${USE}\n`);
  writeFileSync(join(dir, 'require.cjs'), `const { render, renderInput } = require('longhand');\n${USE}\n`);
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript' };
  server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    try {
      const body = readFileSync(join(dir, 'www', path.endsWith('/') ? `${path}index.html` : path));
      response.writeHead(200, { 'content-type': types[extname(path) || '.html'] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});
after(async () => {
  await browser?.close();
  server?.close();
  rmSync(dir, { recursive: true, force: true });
});

async function shown(path) {
  const tab = await browser.newPage();
  const errors = [];
  tab.on('pageerror', (error) => errors.push(error.message));
  try {
    await tab.goto(`${origin}/${path}`);
    await tab.waitForFunction(() => document.getElementById('out')?.textContent, null, { timeout: 20000 }).catch(() => {});
    assert.deepEqual(errors, []);
    return await tab.evaluate(() => document.getElementById('out').textContent);
  } finally {
    await tab.close();
  }
}

test('esbuild --bundle, iife and esm, from import and from require', async () => {
  for (const [entry, format] of [['import.js', 'iife'], ['import.js', 'esm'], ['require.cjs', 'iife'], ['require.cjs', 'esm']]) {
    const name = `esbuild-${format}-${entry.replace('.', '-')}`;
    mkdirSync(join(dir, 'www', name), { recursive: true });
    await esbuild({ absWorkingDir: dir, entryPoints: [entry], bundle: true, format, outfile: `www/${name}/bundle.js`, logLevel: 'error' });
    const tag = format === 'esm' ? '<script type="module" src="bundle.js"></script>' : '<script src="bundle.js"></script>';
    writeFileSync(join(dir, 'www', name, 'index.html'), page(tag));
    assert.equal(await shown(`${name}/`), expected, name);
  }
});

test('vite build', async () => {
  const root = join(dir, 'vite');
  mkdirSync(root);
  cpSync(join(dir, 'import.js'), join(root, 'main.js'));
  writeFileSync(join(root, 'index.html'), page('<script type="module" src="./main.js"></script>'));
  await vite({ root, logLevel: 'error', configFile: false, build: { outDir: join(dir, 'www', 'vite'), emptyOutDir: true }, base: '/vite/' });
  assert.equal(await shown('vite/'), expected);
});
