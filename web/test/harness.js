// Shared set-up for the browser tests: the built page in a temporary folder,
// a static server for it, Debian's Chromium and Firefox ESR through
// puppeteer-core (CDP for the one, WebDriver BiDi for the other), and the
// native programs whose output is the expected value of every check: the
// longhand program, and the lettering command over the native library's
// render_text (the full repertoire, wrapping and the output limit).
//
// Every page test runs once per browser (eachBrowser); LONGHAND_BROWSERS
// (e.g. "chromium" or "firefox") narrows the list.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import {
  existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync, accessSync, constants,
} from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { after, before, describe } from 'node:test';
import puppeteer from 'puppeteer-core';
import { buildPage } from '../build.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const REPO = resolve(here, '..', '..');

export const CHROMIUM_FLAGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

export const BROWSERS = (process.env.LONGHAND_BROWSERS || 'chromium,firefox').split(',').filter(Boolean);

export function nativeBinary() {
  const bin = resolve(REPO, process.env.LONGHAND_BIN || 'build-ci/longhand');
  if (!existsSync(bin)) throw new Error(`no native program at ${bin}: build it or set LONGHAND_BIN`);
  return bin;
}

function onPath(variable, names, install) {
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of names) {
      const file = join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch { /* not here */ }
    }
  }
  throw new Error(`${names[0]} not found: apt-get install ${install}, or set ${variable}`);
}

// Debian's browsers: $CHROMIUM_BIN or $FIREFOX_BIN, else found on PATH.
export const chromiumBinary = () => onPath('CHROMIUM_BIN', ['chromium', 'chromium-browser'], 'chromium');
export const firefoxBinary = () => onPath('FIREFOX_BIN', ['firefox-esr', 'firefox'], 'firefox-esr');

// What `printf '%s' "$text" | longhand [-i spacing] [-t tail]` prints, as bytes.
export function native(text, { spacing, tail } = {}) {
  const args = [];
  if (spacing !== undefined) args.push('-i', String(spacing));
  if (tail !== undefined) args.push('-t', String(tail));
  return execFileSync(nativeBinary(), args, { input: Buffer.from(text, 'utf8'), maxBuffer: 1 << 30 });
}

export function letteringBinary() {
  const bin = resolve(REPO, process.env.LONGHAND_LETTERING || 'build-ci/tests/lettering');
  if (!existsSync(bin)) throw new Error(`no lettering command at ${bin}: build it or set LONGHAND_LETTERING`);
  return bin;
}

// What `lettering [--full] [--input] [-i spacing] [-t tail] [-w width]
// [-l limit] < text` prints, as bytes: the native library drawing the text
// as the page does by default (full repertoire, as standard input). On a
// refusal it throws an error whose status is the one it names.
export function lettering(text, {
  spacing, tail, width, limit, full = true, input = true, missing = false,
} = {}) {
  const args = [];
  if (full) args.push('--full');
  if (input) args.push('--input');
  if (missing) args.push('--missing');
  for (const [flag, value] of [['-i', spacing], ['-t', tail], ['-w', width], ['-l', limit]]) {
    if (value !== undefined) args.push(flag, String(value));
  }
  try {
    return execFileSync(letteringBinary(), args, {
      input: Buffer.from(text, 'utf8'), maxBuffer: 1 << 30, stdio: ['pipe', 'pipe', 'pipe'],
    });
  } catch (e) {
    const status = e.stderr?.toString().trim();
    throw Object.assign(new Error(`lettering ${args.join(' ')}: ${status}`), { status });
  }
}

export function nativeRows(bytes) {
  const rows = bytes.toString('latin1').split('\n');
  rows.pop();
  return rows;
}

// The expected comment, made here from the program's rows.
export function commented(bytes, style) {
  const rows = bytes.toString('latin1').split('\n').slice(0, -1);
  const strip = (line) => {
    let end = line.length;
    while (end > 0 && line[end - 1] === ' ') --end;
    return line.slice(0, end);
  };
  const lead = { hash: '# ', slash: '// ', block: ' * ', dash: '-- ', semicolon: '; ', markup: '' }[style];
  const lines = rows.map((row) => strip(`${lead}${row}`));
  if (style === 'block') lines.unshift('/*'), lines.push(' */');
  if (style === 'markup') lines.unshift('<!--'), lines.push('-->');
  return Buffer.from(lines.join('\n') + '\n', 'latin1');
}

// Firefox has no per-page colour scheme, nor a switch for scripts, over
// BiDi: one browser for each, set by preference. The testing preference lets a test read the clipboard
// without the paste prompt a person would click.
function launch(name, colorScheme, javaScript) {
  if (name === 'chromium') {
    const args = [...CHROMIUM_FLAGS];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    return puppeteer.launch({ browser: 'chrome', executablePath: chromiumBinary(), headless: true, args });
  }
  if (name === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: firefoxBinary(),
      headless: true,
      extraPrefsFirefox: {
        'layout.css.prefers-color-scheme.content-override': colorScheme === 'dark' ? 0 : 1,
        'dom.events.testing.asyncClipboard': true,
        'javascript.enabled': javaScript,
        // Save every file the page offers straight away, pictures too.
        'browser.download.always_ask_before_handling_new_types': false,
        'browser.helperApps.neverAsk.saveToDisk': 'text/plain,image/svg+xml,image/png',
        'browser.download.useDownloadDir': true,
        'browser.download.alwaysOpenPanel': false,
        'browser.download.manager.addToRecentDocs': false,
      },
    });
  }
  throw new Error(`unknown browser ${name}: LONGHAND_BROWSERS lists chromium and firefox`);
}

export async function startSite(name) {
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
  const browsers = new Map();
  const browserFor = (colorScheme, javaScript = true) => {
    const key = name === 'firefox' ? `${colorScheme} ${javaScript}` : 'any';
    if (!browsers.has(key)) browsers.set(key, launch(name, colorScheme, javaScript));
    return browsers.get(key);
  };
  await browserFor('light');
  return {
    name,
    dir,
    browserFor,
    requests,
    fileUrl: pathToFileURL(file).href,
    httpUrl: `http://127.0.0.1:${server.address().port}/longhand.html`,
    // The page with "No wrapping" chosen, for the tests of its unwrapped
    // bytes: it fits the rows to the box unless told otherwise.
    unwrappedUrl: `http://127.0.0.1:${server.address().port}/longhand.html#width=0`,
    async close() {
      for (const b of browsers.values()) await (await b).close();
      await new Promise((ok) => server.close(ok));
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// describe(browser) for each browser, with its site started and closed.
export function eachBrowser(body) {
  for (const name of BROWSERS) {
    describe(name, () => {
      const site = {};
      before(async () => { Object.assign(site, await startSite(name)); });
      after(async () => { await site.close?.(); });
      body(site);
    });
  }
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// A tab, with the few things the tests do to it in words of their own, so
// that one test reads the same in either browser.
class Tab {
  constructor(site, page, downloads, waitReady = true) {
    this.waitReady = waitReady;
    this.site = site;
    this.page = page;
    this.downloads = downloads;
    this.keyboard = page.keyboard;
  }

  url() { return this.page.url(); }
  async goto(url) {
    await this.page.goto(url);
    await this.ready();
  }
  async reload() {
    await this.page.reload();
    await this.ready();
  }
  async ready() {
    if (this.waitReady) await this.page.waitForSelector('html[data-ready="true"]', { timeout: 10000 });
  }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  waitForFunction(fn, arg) { return this.page.waitForFunction(fn, { timeout: 10000 }, arg); }
  waitForSelector(selector) { return this.page.waitForSelector(selector, { timeout: 10000 }); }
  focus(selector) { return this.page.focus(selector); }
  click(selector) { return this.page.click(selector); }
  value(selector) { return this.page.$eval(selector, (e) => e.value); }
  text(selector) { return this.page.$eval(selector, (e) => e.textContent); }
  attr(selector, name) { return this.page.$eval(selector, (e, n) => e.getAttribute(n), name); }
  visible(selector) { return this.page.$eval(selector, (e) => e.checkVisibility()); }
  box(selector) {
    return this.page.$eval(selector, (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
  }
  select(selector, value) { return this.page.select(selector, value); }
  setViewport(size) { return this.page.setViewport(size); }
  screenshot(options) { return this.page.screenshot(options); }
  bringToFront() { return this.page.bringToFront(); }
  close() { return this.page.close(); }

  // "Control+a" and the like. Chromium's CDP needs the editing command of a
  // shortcut spelled out; Firefox runs it from the keys themselves.
  async press(keys) {
    const parts = keys.split('+');
    const key = parts.pop();
    const command = { a: 'selectAll', c: 'copy', v: 'paste' }[key];
    for (const m of parts) await this.keyboard.down(m);
    const options = this.site.name === 'chromium' && parts.includes('Control') && command ? { commands: [command] } : {};
    await this.keyboard.press(key, options);
    for (const m of parts.reverse()) await this.keyboard.up(m);
  }

  type(text) { return this.keyboard.type(text); }

  // Text put in at the caret in one input event, as a paste does.
  insertText(text) {
    return this.page.evaluate((t) => document.execCommand('insertText', false, t), text);
  }

  // Runs action (which should start a download) and returns the file.
  async download(action) {
    await action();
    for (let waited = 0; waited < 10000; waited += 50) {
      const names = readdirSync(this.downloads).filter((n) => !/\.(part|crdownload)$/.test(n));
      const partial = readdirSync(this.downloads).some((n) => /\.(part|crdownload)$/.test(n));
      if (names.length === 1 && !partial) {
        const file = join(this.downloads, names[0]);
        // Firefox may create the file before it writes into it.
        const size = statSync(file).size;
        await sleep(50);
        if (statSync(file).size === size) {
          const bytes = readFileSync(file);
          rmSync(file);
          return { name: names[0], bytes };
        }
      }
      await sleep(50);
    }
    throw new Error(`no download finished: ${readdirSync(this.downloads).join(', ')}`);
  }
}

// A fresh page at url in a context of its own, with every request it makes
// and every uncaught error recorded.
//   colorScheme  'light' or 'dark'
//   clipboard    let the page read and write the clipboard
//   viewport     { width, height } of every tab in the context
//   ready        wait until the page says it has started (the default)
//   javaScript   false to load the page with scripts off
//   beforeLoad   a function run in every document before its own scripts
export async function openPage(site, url, {
  colorScheme = 'light', clipboard = false, viewport = { width: 1100, height: 900 },
  ready = true, javaScript = true, beforeLoad,
} = {}) {
  const browser = await site.browserFor(colorScheme, javaScript);
  const downloads = mkdtempSync(join(site.dir, 'downloads-'));
  const raw = await browser.createBrowserContext({ downloadBehavior: { policy: 'allow', downloadPath: downloads } });
  if (clipboard && site.name === 'chromium') {
    await raw.overridePermissions(new URL(url).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  }
  const requested = [];
  const errors = [];
  const tabs = [];
  const context = {
    async newPage() {
      const page = await raw.newPage();
      page.on('request', (r) => requested.push(r.url()));
      page.on('pageerror', (e) => errors.push(e.message));
      if (site.name === 'chromium') await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: colorScheme }]);
      await page.setViewport(viewport);
      if (!javaScript && site.name === 'chromium') await page.setJavaScriptEnabled(false);
      if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
      const tab = new Tab(site, page, downloads, ready);
      tabs.push(tab);
      return tab;
    },
    close: () => raw.close(),
  };
  const page = await context.newPage();
  await page.goto(url);
  return { page, context, requested, errors };
}

// After two frames of a page in front: a change of the page's layout (a
// scrollbar come or gone) is seen by its ResizeObserver before the next
// frame, and "Fit the box" fits the rows again then.
export async function laidOut(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

export async function outputBytes(page) {
  return Buffer.from(await page.text('#output'), 'utf8');
}

// The output's length in UTF-8 bytes and its SHA-256, worked out in the
// page: a large output need not cross over to the test.
export function outputDigest(page) {
  return page.evaluate(async () => {
    const bytes = new TextEncoder().encode(document.getElementById('output').textContent);
    const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return { length: bytes.length, sha256: [...hash].map((b) => b.toString(16).padStart(2, '0')).join('') };
  });
}

export function digest(bytes) {
  return { length: bytes.length, sha256: createHash('sha256').update(bytes).digest('hex') };
}

// Replaces a field's content by typing key by key, as a person would.
export async function typeInto(page, selector, text) {
  await page.focus(selector);
  await page.press('Control+a');
  await page.press('Delete');
  if (text !== '') await page.type(text);
}

// Replaces a setting's value in one input, as a paste does: typed key by
// key, its first digits would be valid settings of their own.
export async function pasteInto(page, selector, text) {
  await page.focus(selector);
  await page.press('Control+a');
  if (text === '') await page.press('Delete');
  else await page.insertText(text);
}

// The address follows the page a moment after the last change.
export async function settled(page) {
  await page.waitForFunction(() => !document.documentElement.hasAttribute('data-link-pending'));
}

// The columns the output box shows without scrolling: its width inside the
// padding over the width of a cell, measured here on a line of the output's
// own font. What "Fit the box" wraps at.
export function boxColumns(page) {
  return page.evaluate(() => {
    const out = document.getElementById('output');
    const style = getComputedStyle(out);
    const line = document.createElement('span');
    line.textContent = 'm'.repeat(200);
    Object.assign(line.style, {
      position: 'absolute', top: '0', left: '0', whiteSpace: 'pre', fontFamily: style.fontFamily, fontSize: style.fontSize,
    });
    document.body.append(line);
    const cell = line.getBoundingClientRect().width / 200;
    line.remove();
    return Math.floor((out.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight)) / cell);
  });
}
