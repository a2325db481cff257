// "Wrap at": rows no wider than the columns chosen, words kept whole, checked
// against that rule here and against the native library's bytes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  boxColumns, eachBrowser, laidOut, lettering, openPage, outputBytes, pasteInto, settled, typeInto,
} from './harness.js';

const PRESETS = [0, 72, 80, 100, 120];

// Words of every length, some with accents, digits and marks, drawn in a
// fixed pseudo-random order.
function paragraph(count, seed) {
  const words = ['a', 'joined', 'up', 'hand', 'is', 'written', 'longhand', 'with', 'café', 'naïve', '2027',
    'fifty-five', 'sphinx', 'quartz,', 'judge', 'my', 'vow.', 'the', 'extraordinarily', 'wizards', '“quoted”', 'Søren'];
  let state = seed;
  const out = [];
  for (let i = 0; i < count; ++i) {
    state = (state * 1103515245 + 12345) % 2147483648;
    out.push(words[state % words.length]);
  }
  return out.join(' ');
}

// texts of single-spaced words; cut: a word wider than the width, which
// is then cut between its letters, so only the widths and bytes are checked.
const CASES = [
  { name: 'a 300-word paragraph on one line at 80 columns', text: paragraph(300, 1), width: 80 },
  { name: 'a paragraph at 72', text: paragraph(80, 2), width: 72 },
  { name: 'a paragraph at 100', text: paragraph(80, 3), width: 100 },
  { name: 'a paragraph at 120, spacing 0 and tail 4', text: paragraph(80, 4), width: 120, spacing: 0, tail: 4 },
  {
    name: 'lines and an empty one at 50, tail 3',
    text: 'Dear reader,\nthis is written longhand, and wraps.\n\nA new paragraph here.\n',
    width: 50,
    tail: 3,
  },
  { name: 'accents, digits and marks at 64', text: 'José Martí paid 50% on 2027-01-01 for “café” — naïve!', width: 64 },
  { name: 'spacing 3 at 90', text: paragraph(40, 5), width: 90, spacing: 3 },
  { name: 'a line of a single word', text: 'wizards', width: 37 },
  { name: 'wider than every line', text: 'short line\nand another', width: 500 },
  { name: 'a word wider than the width', text: 'a supercalifragilisticexpialidocious word', width: 40, cut: true },
];

const rowsOf = (bytes) => {
  const rows = bytes.toString('latin1').split('\n');
  rows.pop();
  return rows;
};

function blocksOf(bytes) {
  const rows = rowsOf(bytes);
  assert.equal(rows.length % 6, 0, 'whole blocks of six rows');
  const out = [];
  for (let i = 0; i < rows.length; i += 6) out.push(rows.slice(i, i + 6).join('\n'));
  return out;
}

// The rule, checked without the width: each block is one run of whole words
// of its line drawn on its own, and the runs in order are the line's words.
// A line's candidate runs from word i are drawn in one call, one per line.
function assertWrapped(bytes, text, { width, spacing, tail }) {
  for (const row of rowsOf(bytes)) assert.ok(row.length <= width, `a row of ${row.length} columns: "${row}"`);
  const blocks = blocksOf(bytes);
  const lines = text.split('\n');
  if (text.endsWith('\n')) lines.pop();
  let b = 0;
  for (const line of lines) {
    const words = line === '' ? [''] : line.split(' ');
    for (let i = 0; i < words.length;) {
      const runs = [];
      for (let j = i + 1; j <= words.length; ++j) {
        const run = words.slice(i, j).join(' ');
        if (Buffer.byteLength(run) > 254) break;
        runs.push(run);
      }
      const drawn = blocksOf(lettering(runs.join('\n') + '\n', { spacing, tail }));
      assert.ok(b < blocks.length, `no block left for "${words.slice(i).join(' ')}"`);
      const k = drawn.indexOf(blocks[b]);
      assert.ok(k >= 0, `block ${b + 1} is no run of whole words from "${words[i]}"`);
      i += k + 1;
      ++b;
    }
  }
  assert.equal(b, blocks.length, 'no block beyond the words');
}

async function setWrap(page, width) {
  if (PRESETS.includes(width)) {
    await page.select('#wrap', String(width));
  } else {
    await page.select('#wrap', 'other');
    await pasteInto(page, '#wrap-columns', String(width));
  }
}

const hashParam = (page, name) => new URLSearchParams(new URL(page.url()).hash.slice(1)).get(name);

test('the rule holds for the native library\'s wrapped bytes, and fails for unwrapped ones', () => {
  for (const c of CASES.filter((x) => !x.cut)) assertWrapped(lettering(c.text, c), c.text, c);
  const long = CASES[0];
  assert.throws(() => assertWrapped(lettering(long.text), long.text, long), /a row of/);
  // Rows within the width, but a word cut: caught too.
  const cut = CASES.find((x) => x.cut);
  assert.throws(() => assertWrapped(lettering(cut.text, cut), cut.text, cut), /no run of whole words/);
});

eachBrowser((site) => {
  test('each text wraps at its width: rows within it, words whole, the library\'s bytes', async () => {
    const { page, context, errors } = await openPage(site, site.httpUrl);
    for (const c of CASES) {
      await pasteInto(page, '#spacing', String(c.spacing ?? 1));
      await pasteInto(page, '#tail', String(c.tail ?? 1));
      await setWrap(page, c.width);
      await page.focus('#text');
      await page.press('Control+a');
      await page.insertText(c.text);
      const shown = await outputBytes(page);
      const settings = { width: c.width, spacing: c.spacing, tail: c.tail };
      assert.deepEqual(shown, lettering(c.text, settings), c.name);
      if (c.cut) assert.ok(rowsOf(shown).every((r) => r.length <= c.width), c.name);
      else assertWrapped(shown, c.text, settings);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('fitting the box is the default; no wrapping gives the unwrapped rows', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    assert.equal(await page.value('#wrap'), 'fit');
    assert.equal(await page.visible('#wrap-columns'), false);
    const text = paragraph(60, 6);
    await page.focus('#text');
    await page.press('Control+a');
    await page.insertText(text);
    // The rows may bring the page a scrollbar, and the box fewer columns.
    await laidOut(page);
    assert.deepEqual(await outputBytes(page), lettering(text, { width: await boxColumns(page) }));
    await page.select('#wrap', '0');
    assert.deepEqual(await outputBytes(page), lettering(text));
    await setWrap(page, 80);
    assert.deepEqual(await outputBytes(page), lettering(text, { width: 80 }));
    await page.select('#wrap', '0');
    assert.deepEqual(await outputBytes(page), lettering(text));
    await context.close();
  });

  test('a width too small for a character says so under the control and keeps the last output', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    await typeInto(page, '#text', 'Hello');
    // "Other…" starts from the width chosen before it.
    await page.select('#wrap', '100');
    await page.select('#wrap', 'other');
    assert.ok(await page.visible('#wrap-columns'));
    assert.equal(await page.value('#wrap-columns'), '100');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'wrap-columns');
    // "Hello" fits in 7 columns, not in 6; "W" needs 8.
    await pasteInto(page, '#wrap-columns', '7');
    const kept = lettering('Hello', { width: 7 });
    assert.deepEqual(await outputBytes(page), kept);
    const KEPT = ' The output shown is the last that fitted.';
    for (const [step, message] of [
      [() => pasteInto(page, '#wrap-columns', '6'), 'Width 6 is too narrow: the narrowest that fits is 7, for "H".'],
      [async () => { await pasteInto(page, '#wrap-columns', '7'); await page.focus('#text'); await page.press('End'); await page.type('W'); },
        'Width 7 is too narrow: the narrowest that fits is 8, for "W" and its tail of 1 column.'],
    ]) {
      await step();
      assert.ok(await page.visible('#wrap-message'));
      assert.equal(await page.text('#wrap-message'), message + KEPT);
      assert.equal(await page.attr('#wrap-columns', 'aria-invalid'), 'true');
      assert.deepEqual(await outputBytes(page), kept);
    }
    await pasteInto(page, '#wrap-columns', '8');
    assert.equal(await page.visible('#wrap-message'), false);
    // A tail wider than the columns does not fit either.
    await pasteInto(page, '#tail', '9');
    assert.equal(await page.text('#wrap-message'), 'Width 8 is too narrow: the narrowest that fits is 16, for "W" and its tail of 9 columns.' + KEPT);
    assert.deepEqual(await outputBytes(page), lettering('HelloW', { width: 8 }));
    await pasteInto(page, '#tail', '1');
    assert.equal(await page.visible('#wrap-message'), false);
    assert.equal(await page.attr('#wrap-columns', 'aria-invalid'), null);
    assert.deepEqual(await outputBytes(page), lettering('HelloW', { width: 8 }));
    // A number that is not one keeps the output too, with its own message.
    await pasteInto(page, '#wrap-columns', 'wide');
    assert.match(await page.text('#wrap-message'), /whole number/);
    assert.deepEqual(await outputBytes(page), lettering('HelloW', { width: 8 }));
    // 0 in the field is no wrapping, as in the select.
    await pasteInto(page, '#wrap-columns', '0');
    assert.equal(await page.visible('#wrap-message'), false);
    assert.deepEqual(await outputBytes(page), lettering('HelloW'));
    await context.close();
  });

  test('"Fit the box" fits "Hello, world" to a 390-pixel phone, and fits the rows again as the box or the size changes', async () => {
    const { page, context, errors } = await openPage(site, site.httpUrl, { viewport: { width: 390, height: 844 } });
    const text = 'Hello, world';
    assert.equal(await page.value('#text'), text);
    assert.equal(await page.value('#wrap'), 'fit');
    const noScroll = () => page.evaluate(() => {
      const out = document.getElementById('output');
      return out.scrollWidth <= out.clientWidth && document.getElementById('scroll-hint').hidden;
    });
    const columns = await boxColumns(page);
    // Unwrapped, the text is wider than the phone's box: the fitting shows.
    assert.ok(Math.max(...rowsOf(lettering(text)).map((r) => r.length)) > columns, `${columns} columns`);
    assert.deepEqual(await outputBytes(page), lettering(text, { width: columns }));
    assert.ok(rowsOf(await outputBytes(page)).every((r) => r.length <= columns));
    assert.ok(await noScroll(), 'the rows scroll sideways');
    // A wider window: the same text on one block, fitted to the new box.
    await page.setViewport({ width: 1100, height: 900 });
    const wide = await boxColumns(page);
    assert.ok(wide > columns);
    await page.waitForFunction((n) => document.getElementById('output').textContent.split('\n').length === n,
      rowsOf(lettering(text, { width: wide })).length + 1);
    assert.deepEqual(await outputBytes(page), lettering(text, { width: wide }));
    // Back on the phone, the large size: fewer columns, fitted again.
    await page.setViewport({ width: 390, height: 844 });
    await page.select('#size', 'l');
    const large = await boxColumns(page);
    assert.ok(large < columns, `${large} columns at the large size`);
    await page.waitForFunction((n) => document.getElementById('output').textContent.split('\n').length === n,
      rowsOf(lettering(text, { width: large })).length + 1);
    assert.deepEqual(await outputBytes(page), lettering(text, { width: large }));
    assert.ok(await noScroll(), 'the rows scroll sideways at the large size');
    // "Other…" starts from the columns the box holds.
    await page.select('#wrap', 'other');
    assert.equal(await page.value('#wrap-columns'), String(large));
    // The address says "fit", not the number of the moment.
    await page.select('#wrap', 'fit');
    await settled(page);
    assert.equal(hashParam(page, 'width'), 'fit');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a tail wider than the box says so, naming the box\'s columns, and keeps the last output', async () => {
    const { page, context } = await openPage(site, site.httpUrl, { viewport: { width: 390, height: 844 } });
    const columns = await boxColumns(page);
    const kept = await outputBytes(page);
    assert.deepEqual(kept, lettering('Hello, world', { width: columns }));
    await pasteInto(page, '#tail', String(columns + 5));
    // "H" draws 7 columns, and its tail starts at the sixth: with a tail of
    // N it needs N + 5, the N - 2 past its own 7 being the tail's.
    const tail = columns + 5;
    assert.equal(await page.text('#wrap-message'), `Width ${columns} is too narrow: the narrowest that fits is ${tail + 5}, `
      + `for "H" and its tail of ${tail - 2} columns. The box holds ${columns} columns at this size: choose a smaller size or `
      + 'another width. The output shown is the last that fitted.');
    assert.deepEqual(await outputBytes(page), kept);
    // No wrapping draws it, however wide.
    await page.select('#wrap', '0');
    assert.equal(await page.visible('#wrap-message'), false);
    assert.deepEqual(await outputBytes(page), lettering('Hello, world', { tail: columns + 5 }));
    await context.close();
  });

  test('a bad wrap width is named as the wrap width, under its own control', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    await page.select('#wrap', 'other');
    for (const [typed, message] of [
      ['wide', 'The wrap width must be a whole number from 0 to 2147483647, not “wide”.'],
      ['-3', 'The wrap width must be an integer from 0 to 2147483647, not -3.'],
      ['', 'The wrap width is empty: enter a whole number from 0 to 2147483647.'],
      ['2147483648', 'The wrap width must be an integer from 0 to 2147483647, not 2147483648.'],
    ]) {
      await pasteInto(page, '#wrap-columns', typed);
      assert.equal(await page.text('#wrap-message'), message, typed);
      assert.equal(await page.attr('#wrap-columns', 'aria-invalid'), 'true');
      for (const other of ['#tail-message', '#spacing-message']) assert.equal(await page.visible(other), false, typed);
    }
    await context.close();
  });

  test('choosing "Other…" again keeps the width typed there', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    await typeInto(page, '#text', 'Kept as typed');
    await page.select('#wrap', '0');
    // From no wrapping, and nothing typed yet: the commonest width.
    await page.select('#wrap', 'other');
    assert.equal(await page.value('#wrap-columns'), '80');
    await pasteInto(page, '#wrap-columns', '37');
    await page.select('#wrap', '0');
    assert.deepEqual(await outputBytes(page), lettering('Kept as typed'));
    await page.select('#wrap', 'other');
    assert.equal(await page.value('#wrap-columns'), '37');
    assert.deepEqual(await outputBytes(page), lettering('Kept as typed', { width: 37 }));
    await context.close();
  });

  test('an address whose width is no number of columns, "other" among them, gives the default width', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    for (const width of ['other', 'wide', '-3', '']) {
      const fresh = await context.newPage();
      await fresh.goto(`${site.httpUrl}#text=Any+width&width=${width}`);
      assert.equal(await fresh.value('#wrap'), 'fit', width);
      assert.equal(await fresh.visible('#wrap-columns'), false, width);
      assert.equal(await fresh.visible('#wrap-message'), false, width);
      assert.deepEqual(await outputBytes(fresh), lettering('Any width', { width: await boxColumns(fresh) }), width);
      await fresh.close();
    }
    await page.close();
    await context.close();
  });

  test('the width is kept in the address, chosen or typed, and read back from it', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    await typeInto(page, '#text', 'Kept at a width');
    for (const width of [80, 37, 0, 120]) {
      await page.bringToFront();
      await setWrap(page, width);
      await settled(page);
      assert.equal(hashParam(page, 'width'), String(width));
      const fresh = await context.newPage();
      await fresh.goto(page.url());
      const preset = PRESETS.includes(width);
      assert.equal(await fresh.value('#wrap'), preset ? String(width) : 'other');
      assert.equal(await fresh.visible('#wrap-columns'), !preset);
      if (!preset) assert.equal(await fresh.value('#wrap-columns'), String(width));
      assert.deepEqual(await outputBytes(fresh), lettering('Kept at a width', { width }));
      await fresh.close();
    }
    await context.close();
  });
});
