// Typed text and settings give the native program's bytes; bad settings keep
// the last output; each comment style wraps those bytes.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { commented, eachBrowser, native, openPage, outputBytes, pasteInto, typeInto } from './harness.js';

// spacing and tail: undefined leaves the page's default and passes no option.
const TYPED = [
  { name: 'one line, defaults', text: 'Hello, world' },
  { name: 'rows with trailing spaces', text: 'x_ and y_', tail: 2 },
  { name: 'one line, spacing 0 and tail 3', text: 'Joined-up handwriting, in ASCII.', spacing: 0, tail: 3 },
  { name: 'several lines and an empty one', text: 'The quick brown fox\n\njumps over\nthe lazy dog.\n', spacing: 2, tail: 0 },
  { name: 'every small letter, capitals and marks', text: 'abcdefghijklm nopqrstuvwxyz\nABCDEFGHIJKLM NOPQRSTUVWXYZ\n!"$&\'()*+,-./:;<=>?@[\\]^_`{|}~ 0123', tail: 5 },
  { name: 'a line of 300 bytes split into chunks', text: 'pack my box with five dozen liquor jugs '.repeat(8).slice(0, 300), spacing: 1 },
  { name: 'bytes past 127 and a large tail', text: 'naïve café', spacing: 7, tail: 1000 },
];

eachBrowser((site) => {
  describe('typed text gives the program\'s bytes', () => {
    for (const c of TYPED) {
      test(c.name, async () => {
        const { page, context, errors } = await openPage(site, site.httpUrl);
        if (c.spacing !== undefined) await typeInto(page, '#spacing', String(c.spacing));
        if (c.tail !== undefined) await pasteInto(page, '#tail', String(c.tail));
        await typeInto(page, '#text', c.text);
        assert.equal(await page.value('#text'), c.text);
        const expected = native(c.text, { spacing: c.spacing, tail: c.tail });
        assert.ok(expected.length > 0);
        assert.deepEqual(await outputBytes(page), expected);
        assert.deepEqual(errors, []);
        await context.close();
      });
    }
  });

  const BAD = [
    { field: '#spacing', value: '1.5', message: /whole number/ },
    { field: '#spacing', value: '', message: /empty/ },
    { field: '#tail', value: '-1', message: /below 0/ },
    { field: '#tail', value: 'x', message: /whole number/ },
    { field: '#spacing', value: '2147483648', message: /over 2147483647/ },
  ];

  test('a bad setting shows its message and keeps the last output', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    await typeInto(page, '#text', 'Keep me');
    const kept = native('Keep me');
    assert.deepEqual(await outputBytes(page), kept);
    for (const bad of BAD) {
      await pasteInto(page, bad.field, bad.value);
      const message = `${bad.field}-message`;
      assert.ok(await page.visible(message), `message for ${bad.field} = "${bad.value}"`);
      assert.match(await page.text(message), bad.message);
      assert.equal(await page.attr(bad.field, 'aria-invalid'), 'true');
      // Typing more text does not replace the kept output either.
      await page.focus('#text');
      await page.keyboard.press('End');
      await page.keyboard.type('!');
      assert.deepEqual(await outputBytes(page), kept);
      await page.keyboard.press('Backspace');
      await pasteInto(page, bad.field, '1');
      assert.equal(await page.visible(message), false);
      assert.equal(await page.attr(bad.field, 'aria-invalid'), null);
      assert.deepEqual(await outputBytes(page), kept);
    }
    // The largest value is valid, but its output could not be held: refused
    // with a message, the last output kept.
    await pasteInto(page, '#tail', '2147483647');
    assert.match(await page.text('#render-message'), /at most 32 MB/);
    assert.deepEqual(await outputBytes(page), kept);
    await typeInto(page, '#tail', '4');
    assert.equal(await page.visible('#render-message'), false);
    assert.deepEqual(await outputBytes(page), native('Keep me', { tail: 4 }));
    await context.close();
  });

  test('each comment style prefixes every row and trims trailing spaces', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    // "x_" leaves trailing spaces in the rows, which the comment trims.
    const text = 'Comment me x_\nand me too';
    await typeInto(page, '#text', text);
    await typeInto(page, '#tail', '4');
    const rows = native(text, { tail: 4 });
    assert.match(rows.toString('latin1'), / \n/);
    for (const style of ['hash', 'slash', 'block', 'dash']) {
      await page.select('#comment', style);
      const shown = await outputBytes(page);
      assert.deepEqual(shown, commented(rows, style), style);
      assert.doesNotMatch(shown.toString('latin1'), / \n/);
    }
    // Back to plain output: every trailing space is there again.
    await page.select('#comment', 'none');
    assert.deepEqual(await outputBytes(page), rows);
    await context.close();
  });

  test('a // comment whose row ends in a backslash is flagged', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    // A final capital X with no tail ends a row in "\".
    await typeInto(page, '#text', 'X');
    await pasteInto(page, '#tail', '0');
    const rows = native('X', { tail: 0 });
    assert.match(rows.toString('latin1'), /\\\n/);
    const message = '#comment-message';
    for (const [style, flagged] of [['slash', true], ['hash', false], ['block', false], ['none', false]]) {
      await page.select('#comment', style);
      assert.equal(await page.visible(message), flagged, style);
    }
    await page.select('#comment', 'slash');
    assert.match(await page.text(message), /C and C\+\+/);
    await pasteInto(page, '#tail', '1');
    assert.equal(await page.visible(message), native('X').toString('latin1').includes('\\\n'));
    await context.close();
  });
});
