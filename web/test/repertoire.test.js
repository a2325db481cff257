// The characters the page draws: by default all the native library can
// (digits, marks, accented letters, typographic punctuation), or exactly as
// the program does; and, under the output, the characters it did not draw.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  eachBrowser, lettering, native, openPage, outputBytes, settled, typeInto,
} from './harness.js';

// Each text, and what is not drawn (hand-worked): in the full repertoire only
// the emoji; as the program, which draws letters and a few marks, the
// digits and marks it has no glyph for, and every character past ASCII,
// whose bytes it reads as other characters.
const TEXTS = [
  { text: 'Happy New Year 2027!', full: [], program: ['2', '0', '7'] },
  { text: 'It’s café time — “quoted” …', full: [], program: ['’', 'é', '—', '“', '”', '…'] },
  { text: 'José Martí', full: [], program: ['é', 'í'] },
  { text: 'Zoë O’Brien', full: [], program: ['ë', '’'] },
  { text: 'Søren', full: [], program: ['ø'] },
  { text: 'Nguyễn Văn', full: [], program: ['ễ', 'ă'] },
  // The same letters with their accents as combining marks: one item each.
  { text: 'Nguye\u0302\u0303n Va\u0306n', full: [], program: ['e\u0302\u0303', 'a\u0306'] },
  { text: 'C++ & Rust: 50% off #1', full: [], program: ['+', '&', '5', '0', '%', '1'] },
  { text: 'Ship it 🚀 👍🏽', full: ['🚀', '👍🏽'], program: ['🚀', '👍🏽'] },
  // Each once, in order of first appearance; a thumb without its skin tone
  // is an item of its own.
  { text: 'Ship 🚀 it 👍🏽 🚀 and 👍 👍🏽', full: ['🚀', '👍🏽', '👍'], program: ['🚀', '👍🏽', '👍'] },
  // Two flags side by side, and a family joined into one picture.
  {
    text: 'Flags 🇫🇷🇩🇪 and a family 👨\u200d👩\u200d👧',
    full: ['🇫🇷', '🇩🇪', '👨\u200d👩\u200d👧'],
    program: ['🇫🇷', '🇩🇪', '👨\u200d👩\u200d👧'],
  },
];

const graphemes = (text) => [...new Intl.Segmenter('en', { granularity: 'grapheme' }).segment(text)].map((s) => s.segment);

// The six-row blocks of an output.
function blocks(bytes) {
  const rows = bytes.toString('latin1').split('\n');
  rows.pop();
  const out = [];
  for (let i = 0; i < rows.length; i += 6) out.push(rows.slice(i, i + 6).join('\n'));
  return out;
}

// Which characters of the text the native library draws in the full
// repertoire: those whose removal changes the output. Every text, then each
// text with one character taken out, go in one call, a line each.
function drawnByLibrary(text) {
  const all = graphemes(text);
  const others = all.map((_, i) => [...all.slice(0, i), ...all.slice(i + 1)].join(''));
  const [whole, ...without] = blocks(lettering([text, ...others].join('\n')));
  return all.filter((g, i) => g !== ' ' && without[i] !== whole);
}

async function notDrawn(page) {
  return page.evaluate(() => [...document.querySelectorAll('#missing .missing-item')].map((e) => e.dataset.text));
}

test('the native library draws every letter, digit and mark of the texts, with their accents, and no emoji', () => {
  for (const { text, full } of TEXTS) {
    const expected = graphemes(text).filter((g) => g !== ' ' && !full.includes(g));
    assert.deepEqual(drawnByLibrary(text), expected, text);
  }
});

eachBrowser((site) => {
  test('each text as the library draws it, then as the program does, with what was not drawn listed', async () => {
    const { page, context, errors } = await openPage(site, site.unwrappedUrl);
    assert.equal(await page.value('#repertoire'), 'full');
    for (const { text, full, program } of TEXTS) {
      await page.select('#repertoire', 'full');
      await typeInto(page, '#text', text);
      assert.equal(await page.value('#text'), text);
      assert.deepEqual(await outputBytes(page), lettering(text), text);
      assert.deepEqual(await notDrawn(page), full, text);
      const label = await page.text('#missing');
      if (full.length) assert.equal(label, `Not drawn: ${full.join(' ')}`);
      else assert.equal(await page.visible('#missing'), false, text);

      await page.select('#repertoire', 'program');
      assert.deepEqual(await outputBytes(page), native(text), `${text}, as the program`);
      assert.deepEqual(await notDrawn(page), program, `${text}, as the program`);
      assert.equal(await page.text('#missing'), `Not drawn: ${program.join(' ')}`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the list follows the text as it is typed, and goes when all is drawn', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    await typeInto(page, '#text', 'Go 🚀');
    assert.deepEqual(await notDrawn(page), ['🚀']);
    assert.ok(await page.visible('#missing'));
    await page.press('Backspace');
    assert.deepEqual(await notDrawn(page), []);
    assert.equal(await page.visible('#missing'), false);
    await page.type(' 👍🏽');
    assert.deepEqual(await notDrawn(page), ['👍🏽']);
    // An accent with no letter to sit on is shown on a dotted circle; a code
    // point no font draws is named.
    await typeInto(page, '#text', 'a \u0301 b \u0378');
    assert.deepEqual(await notDrawn(page), [' \u0301', '\u0378']);
    assert.equal(await page.text('#missing'), 'Not drawn: \u25cc\u0301 U+0378');
    // The list is announced as it changes.
    assert.equal(await page.attr('#missing', 'role'), 'status');
    await context.close();
  });

  test('a character is listed where it is left out, not where it is drawn; U+FFFD and lone surrogates too', async () => {
    const { page, context, errors } = await openPage(site, site.httpUrl);
    // Texts as UTF-16 code units, so that a lone surrogate reaches the page as it is.
    const CASES = [
      // The accent on e is drawn; the same accent on a space is not.
      { text: 'e\u0301 \u0301', items: [' \u0301'], label: 'Not drawn: \u25cc\u0301' },
      { text: 'a\ud800b\udc00c', items: ['\ud800', '\udc00'], label: 'Not drawn: U+D800 U+DC00' },
      { text: 'a\ufffdb', items: ['\ufffd'], label: 'Not drawn: \ufffd' },
      { text: '\u0301e\u0301', items: ['\u0301'], label: 'Not drawn: \u25cc\u0301' },
    ];
    const units = (t) => [...Array(t.length).keys()].map((i) => t.charCodeAt(i));
    for (const { text, items, label } of CASES) {
      await page.evaluate((codes) => {
        const area = document.getElementById('text');
        area.value = String.fromCharCode(...codes);
        area.dispatchEvent(new Event('input'));
      }, units(text));
      const shown = await page.evaluate(() => [...document.querySelectorAll('#missing .missing-item')]
        .map((e) => [...Array(e.dataset.text.length).keys()].map((i) => e.dataset.text.charCodeAt(i))));
      assert.deepEqual(shown, items.map(units), text);
      assert.equal(await page.text('#missing'), label, text);
      // A lone surrogate is written as U+FFFD, as in any UTF-8.
      assert.deepEqual(await outputBytes(page), lettering(text), text);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the choice of characters is kept in the address', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    await typeInto(page, '#text', 'Year 2027');
    await page.select('#repertoire', 'program');
    await settled(page);
    assert.equal(new URLSearchParams(new URL(page.url()).hash.slice(1)).get('repertoire'), 'program');
    const fresh = await context.newPage();
    await fresh.goto(page.url());
    assert.equal(await fresh.value('#repertoire'), 'program');
    assert.deepEqual(await outputBytes(fresh), native('Year 2027'));
    assert.deepEqual(await notDrawn(fresh), ['2', '0', '7']);
    await context.close();
  });
});
