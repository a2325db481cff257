// Time from a keystroke to the updated output on the web page, with 10 KB of
// text pasted in, measured inside headless Chromium (Debian's, through
// web/'s playwright-core). Prints one line for bench/run.sh's report.
//
//   (cd web && npm ci) && node bench/web_bench.mjs [runs]
//
// Needs the WebAssembly module built (cmake --workflow --preset wasm).
// CHROMIUM_BIN overrides the browser found on PATH.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { CHROMIUM_FLAGS, chromiumBinary } from '../web/test/harness.js';
import { buildPage } from '../web/build.mjs';

const { chromium } = createRequire(new URL('../web/package.json', import.meta.url))('playwright-core');

const RUNS = Number(process.argv[2] || 41);
const TEXT_BYTES = 10240;

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

const dir = mkdtempSync(join(tmpdir(), 'longhand-web-bench-'));
const file = join(dir, 'longhand.html');
writeFileSync(file, buildPage());
const browser = await chromium.launch({ executablePath: chromiumBinary(), args: CHROMIUM_FLAGS });
try {
  const page = await browser.newPage({ viewport: { width: 1200, height: 900 } });
  await page.goto(pathToFileURL(file).href);
  await page.waitForSelector('html[data-ready="true"]');

  // English-like lines of mixed length, pasted in one input as a paste is.
  const words = 'the quick brown fox jumps over a lazy dog while five boxing wizards judge my vow'.split(' ');
  let text = '';
  for (let i = 0; text.length < TEXT_BYTES; ++i) {
    text += words[(i * 7) % words.length] + ((i % 11 === 10) ? '\n' : ' ');
  }
  text = text.slice(0, TEXT_BYTES);
  await page.focus('#text');
  await page.keyboard.press('ControlOrMeta+A');
  await page.keyboard.insertText(text);
  await page.keyboard.press('ControlOrMeta+End');

  // From the key's event time to (a) the output holding the new rows and
  // (b) the end of the next frame that shows them.
  await page.evaluate(() => {
    window.latencies = [];
    let start = 0;
    document.getElementById('text').addEventListener('keydown', (e) => { start = e.timeStamp; }, true);
    new MutationObserver(() => {
      const updated = performance.now() - start;
      requestAnimationFrame(() => setTimeout(() => {
        window.latencies.push({ updated, painted: performance.now() - start });
      }, 0));
    }).observe(document.getElementById('output'), { childList: true, characterData: true, subtree: true });
  });
  const outputBytes = await page.$eval('#output', (e) => e.textContent.length);
  for (let i = 0; i < RUNS; ++i) {
    // Alternately add and remove a letter, so the text stays at 10 KB.
    await page.keyboard.press(i % 2 ? 'Backspace' : 'x');
    await page.waitForFunction((n) => window.latencies.length > n, i);
    await page.waitForTimeout(20);
  }
  const latencies = await page.evaluate(() => window.latencies);
  const updated = median(latencies.map((l) => l.updated));
  const painted = median(latencies.map((l) => l.painted));
  console.log(`web page, ${TEXT_BYTES / 1024} KB text (${(outputBytes / 1024).toFixed(0)} KB of rows): keystroke to updated output `
    + `${updated.toFixed(2)} ms median, to the next painted frame ${painted.toFixed(2)} ms (${latencies.length} keystrokes, headless Chromium)`);
} finally {
  await browser.close();
  rmSync(dir, { recursive: true, force: true });
}
