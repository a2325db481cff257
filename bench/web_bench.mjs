// Time from a keystroke to the updated output on the web page, with 10 KB of
// text pasted in, measured inside headless Chromium and Firefox ESR
// (Debian's, driven by web/'s puppeteer-core as the page tests drive them).
// Prints one line per browser for bench/run.sh's report.
//
//   (cd web && npm ci) && node bench/web_bench.mjs [runs] [--browser chromium|firefox]
//
// Needs the WebAssembly module built (cmake --workflow --preset wasm).
// CHROMIUM_BIN and FIREFOX_BIN override the browsers found on PATH;
// LONGHAND_BROWSERS narrows the list as it does for the tests.
import {
  BROWSERS, chromiumBinary, firefoxBinary, openPage, startSite,
} from '../web/test/harness.js';

function parseArgs(argv) {
  const options = { runs: 41, browsers: BROWSERS };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--browser' && i + 1 < argv.length) options.browsers = [argv[++i]];
    else if (/^\d+$/.test(argv[i])) options.runs = Number(argv[i]);
    else throw new Error(`unknown argument ${argv[i]}; usage: node bench/web_bench.mjs [runs] [--browser NAME]`);
  }
  return options;
}

const TEXT_BYTES = 10240;
const { runs, browsers } = parseArgs(process.argv.slice(2));

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// English-like lines of mixed length, pasted in one input as a paste is.
const words = 'the quick brown fox jumps over a lazy dog while five boxing wizards judge my vow'.split(' ');
let text = '';
for (let i = 0; text.length < TEXT_BYTES; ++i) {
  text += words[(i * 7) % words.length] + ((i % 11 === 10) ? '\n' : ' ');
}
text = text.slice(0, TEXT_BYTES);

const BINARIES = { chromium: chromiumBinary, firefox: firefoxBinary };

for (const name of browsers) {
  // A browser that is not installed is reported, not timed.
  try {
    BINARIES[name]?.();
  } catch (e) {
    console.log(`web page, headless ${name}: not run (${e.message})`);
    continue;
  }
  const site = await startSite(name);
  try {
    // Opened from disk, as a person opens the built page.
    const { page, context } = await openPage(site, site.fileUrl, { viewport: { width: 1200, height: 900 } });
    await page.focus('#text');
    await page.press('Control+a');
    await page.insertText(text);
    await page.press('Control+End');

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
    const outputBytes = await page.evaluate(() => document.getElementById('output').textContent.length);
    for (let i = 0; i < runs; ++i) {
      // Alternately add and remove a letter, so the text stays at 10 KB.
      await page.press(i % 2 ? 'Backspace' : 'x');
      await page.waitForFunction((n) => window.latencies.length > n, i);
      await sleep(20);
    }
    const latencies = await page.evaluate(() => window.latencies);
    const updated = median(latencies.map((l) => l.updated));
    const painted = median(latencies.map((l) => l.painted));
    console.log(`web page, ${TEXT_BYTES / 1024} KB text (${(outputBytes / 1024).toFixed(0)} KB of rows): keystroke to updated output `
      + `${updated.toFixed(2)} ms median, to the next painted frame ${painted.toFixed(2)} ms (${latencies.length} keystrokes, headless ${name})`);
    await context.close();
  } finally {
    await site.close();
  }
}
