// Takes the README's screenshots of the page: a desktop and a phone, light
// and dark, in Debian's Chromium; the output bytes are checked against the
// native library's first (the lettering command). The text has an accent,
// drawn, and a mark the lettering has no glyph for, listed under the output.
//
//   node screenshots.mjs [--browser chromium|firefox] [--out DIR]
//
// Chromium writes doc/web.png, doc/web-dark.png, doc/web-phone.png and
// doc/web-phone-dark.png, and the two transparent SVGs the README shows;
// --out puts them elsewhere (Firefox's, to compare).
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import {
  REPO, boxColumns, lettering, openPage, outputBytes, settled, startSite, typeInto,
} from './test/harness.js';

function parseArgs(argv) {
  const options = { browser: 'chromium', out: join(REPO, 'doc') };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--browser' && i + 1 < argv.length) options.browser = argv[++i];
    else if (argv[i] === '--out' && i + 1 < argv.length) options.out = resolve(argv[++i]);
    else throw new Error(`unknown argument ${argv[i]}; usage: node screenshots.mjs [--browser NAME] [--out DIR]`);
  }
  return options;
}

const SHOTS = [
  { file: 'web.png', colorScheme: 'light', viewport: { width: 1280, height: 800 } },
  { file: 'web-dark.png', colorScheme: 'dark', viewport: { width: 1280, height: 800 } },
  { file: 'web-phone.png', colorScheme: 'light', viewport: { width: 390, height: 844 } },
  { file: 'web-phone-dark.png', colorScheme: 'dark', viewport: { width: 390, height: 844 } },
];
const TEXT = 'Dear Zoë,\nthis is written longhand ✓';

const { browser, out } = parseArgs(process.argv.slice(2));
mkdirSync(out, { recursive: true });
const site = await startSite(browser);
try {
  for (const shot of SHOTS) {
    const { page, context } = await openPage(site, site.httpUrl, shot);
    await typeInto(page, '#text', TEXT);
    // Wrapped to the box, as the page starts.
    assert.deepEqual(await outputBytes(page), lettering(TEXT, { width: await boxColumns(page) }));
    await settled(page);
    if (shot.viewport.width >= 1000) await page.focus('#copy');
    else await page.evaluate(() => document.activeElement.blur());
    // What a person sees on opening the page: the first screen.
    await page.screenshot({ path: join(out, shot.file) });
    console.log(`wrote ${join(out, shot.file)}`);
    await context.close();
  }
  // The pictures for a README, saved as a person saves them.
  for (const choice of ['transparent-dark', 'transparent-light']) {
    const { page, context } = await openPage(site, site.httpUrl);
    await typeInto(page, '#text', 'Written longhand');
    await page.select('#background', choice);
    const svg = await page.download(() => page.click('#save-svg'));
    const file = join(out, `${choice}-ink.svg`);
    writeFileSync(file, svg.bytes);
    console.log(`wrote ${file}`);
    await context.close();
  }
} finally {
  await site.close();
}
