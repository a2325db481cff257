// Shared set-up for the browser tests: the built page in a temporary folder,
// a static server for it, Debian's Chromium through playwright-core, and the
// native program whose output is the expected value of every check.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync, accessSync, constants } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { buildPage } from '../build.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const REPO = resolve(here, '..', '..');

export const CHROMIUM_FLAGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

export function nativeBinary() {
  const bin = resolve(REPO, process.env.LONGHAND_BIN || 'build-ci/longhand');
  if (!existsSync(bin)) throw new Error(`no native program at ${bin}: build it or set LONGHAND_BIN`);
  return bin;
}

// Debian's Chromium: $CHROMIUM_BIN, else `chromium` on PATH.
export function chromiumBinary() {
  if (process.env.CHROMIUM_BIN) return process.env.CHROMIUM_BIN;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch { /* not here */ }
    }
  }
  throw new Error('Chromium not found: apt-get install chromium, or set CHROMIUM_BIN');
}

// What `printf '%s' "$text" | longhand [-i spacing] [-t tail]` prints, as bytes.
export function native(text, { spacing, tail } = {}) {
  const args = [];
  if (spacing !== undefined) args.push('-i', String(spacing));
  if (tail !== undefined) args.push('-t', String(tail));
  return execFileSync(nativeBinary(), args, { input: Buffer.from(text, 'utf8'), maxBuffer: 1 << 30 });
}

export function nativeRows(bytes) {
  const rows = bytes.toString('latin1').split('\n');
  rows.pop();
  return rows;
}

export async function startSite() {
  const dir = mkdtempSync(join(tmpdir(), 'longhand-web-'));
  const file = join(dir, 'longhand.html');
  writeFileSync(file, buildPage());
  const requests = [];
  const server = createServer((req, res) => {
    requests.push(req.url);
    if (req.method === 'GET' && req.url.split(/[?#]/)[0] === '/longhand.html') {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end(readFileSync(file));
    } else {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const browser = await chromium.launch({ executablePath: chromiumBinary(), args: CHROMIUM_FLAGS });
  return {
    dir,
    browser,
    requests,
    fileUrl: pathToFileURL(file).href,
    httpUrl: `http://127.0.0.1:${server.address().port}/longhand.html`,
    async close() {
      await browser.close();
      await new Promise((ok) => server.close(ok));
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A fresh page at url, with every request it makes recorded.
export async function openPage(site, url, { colorScheme = 'light', permissions = [] } = {}) {
  const context = await site.browser.newContext({
    colorScheme, acceptDownloads: true, viewport: { width: 1100, height: 900 },
  });
  if (permissions.length) await context.grantPermissions(permissions, { origin: new URL(url).origin });
  const requested = [];
  context.on('request', (r) => requested.push(r.url()));
  const errors = [];
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]', { timeout: 10000 });
  return { page, context, requested, errors };
}

export async function outputBytes(page) {
  return Buffer.from(await page.$eval('#output', (e) => e.textContent), 'utf8');
}

// Replaces a field's content by typing key by key, as a person would.
export async function typeInto(page, selector, text) {
  await page.focus(selector);
  await page.keyboard.press('ControlOrMeta+A');
  await page.keyboard.press('Delete');
  if (text !== '') await page.keyboard.type(text);
}

// Replaces a setting's value in one input, as a paste does: typed key by
// key, its first digits would be valid settings of their own.
export async function pasteInto(page, selector, text) {
  await page.focus(selector);
  await page.keyboard.press('ControlOrMeta+A');
  if (text === '') await page.keyboard.press('Delete');
  else await page.keyboard.insertText(text);
}
