// Typed text and settings give the native library's bytes (the lettering
// command, in the full repertoire the page draws by default); bad settings
// and outputs past the page's limit keep the last output; each comment style
// wraps those bytes.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  commented, digest, eachBrowser, lettering, native, openPage, outputBytes, outputDigest, pasteInto, typeInto,
} from './harness.js';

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
  describe('typed text gives the native library\'s bytes', () => {
    for (const c of TYPED) {
      test(c.name, async () => {
        const { page, context, errors } = await openPage(site, site.unwrappedUrl);
        if (c.spacing !== undefined) await typeInto(page, '#spacing', String(c.spacing));
        if (c.tail !== undefined) await pasteInto(page, '#tail', String(c.tail));
        await typeInto(page, '#text', c.text);
        assert.equal(await page.value('#text'), c.text);
        const expected = lettering(c.text, { spacing: c.spacing, tail: c.tail });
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
    { field: '#tail', value: '-1', message: /^Tail length must be an integer from 0 to 2147483647, not -1\.$/ },
    { field: '#tail', value: 'x', message: /whole number/ },
    { field: '#spacing', value: '2147483648', message: /^Letter spacing must be an integer from 0 to 2147483647, not 2147483648\.$/ },
  ];

  test('a bad setting shows its message and keeps the last output', async () => {
    const { page, context } = await openPage(site, site.unwrappedUrl);
    await typeInto(page, '#text', 'Keep me');
    const kept = lettering('Keep me');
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
    assert.match(await page.text('#render-message'), /pass 32 MiB \(33,554,432 bytes\)/);
    assert.deepEqual(await outputBytes(page), kept);
    await typeInto(page, '#tail', '4');
    assert.equal(await page.visible('#render-message'), false);
    assert.deepEqual(await outputBytes(page), lettering('Keep me', { tail: 4 }));
    await context.close();
  });

  test('two bad settings at once each show their own message, and the good one none', async () => {
    const { page, context } = await openPage(site, site.unwrappedUrl);
    await pasteInto(page, '#spacing', '-2');
    await pasteInto(page, '#tail', '2147483648');
    assert.equal(await page.text('#spacing-message'), 'Letter spacing must be an integer from 0 to 2147483647, not -2.');
    assert.equal(await page.text('#tail-message'), 'Tail length must be an integer from 0 to 2147483647, not 2147483648.');
    await pasteInto(page, '#spacing', '2');
    assert.equal(await page.visible('#spacing-message'), false);
    assert.equal(await page.text('#tail-message'), 'Tail length must be an integer from 0 to 2147483647, not 2147483648.');
    await context.close();
  });

  test('each comment style prefixes every row and trims trailing spaces', async () => {
    const { page, context } = await openPage(site, site.unwrappedUrl);
    // "x_" leaves trailing spaces in the rows, which the comment trims.
    const text = 'Comment me x_\nand me too';
    await typeInto(page, '#text', text);
    await typeInto(page, '#tail', '4');
    const rows = lettering(text, { tail: 4 });
    assert.match(rows.toString('latin1'), / \n/);
    for (const style of ['hash', 'slash', 'block', 'dash', 'semicolon', 'markup']) {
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
    const { page, context } = await openPage(site, site.unwrappedUrl);
    // A final capital X with no tail ends a row in "\".
    await typeInto(page, '#text', 'X');
    await pasteInto(page, '#tail', '0');
    const rows = lettering('X', { tail: 0 });
    assert.match(rows.toString('latin1'), /\\\n/);
    const message = '#comment-message';
    for (const [style, flagged] of [['slash', true], ['hash', false], ['block', false], ['none', false]]) {
      await page.select('#comment', style);
      assert.equal(await page.visible(message), flagged, style);
    }
    await page.select('#comment', 'slash');
    assert.match(await page.text(message), /C and C\+\+/);
    await pasteInto(page, '#tail', '1');
    assert.equal(await page.visible(message), lettering('X').toString('latin1').includes('\\\n'));
    await context.close();
  });
});

// The page's fixed limit, 32 MiB, as the module applies it: an output of
// exactly the limit is shown, one byte more is not.
const LIMIT = 32 * 1024 * 1024;
// Forty blocks of forty words: rows of some hundred thousand columns.
const LIMIT_TEXT = `${'limit '.repeat(39)}limit\n`.repeat(40);

// The largest tail whose output of LIMIT_TEXT the native library draws
// within LIMIT bytes, found by halving with the library's own limit.
function tailAtLimit() {
  const fits = (tail) => {
    try {
      lettering(LIMIT_TEXT, { tail, limit: LIMIT });
      return true;
    } catch (e) {
      if (e.status !== 'too_large') throw e;
      return false;
    }
  };
  let low = 0;
  let high = 1 << 16;
  assert.ok(fits(low) && !fits(high));
  while (high - low > 1) {
    const mid = (low + high) >> 1;
    if (fits(mid)) low = mid;
    else high = mid;
  }
  return low;
}

eachBrowser((site) => {
  test('an output at the page\'s 32 MiB limit is shown, one just past it is refused with the limit named', async () => {
    const tail = tailAtLimit();
    const within = lettering(LIMIT_TEXT, { tail });
    const past = lettering(LIMIT_TEXT, { tail: tail + 1 });
    assert.ok(within.length <= LIMIT && past.length > LIMIT, `${within.length} and ${past.length} bytes`);
    const { page, context, errors } = await openPage(site, site.unwrappedUrl);
    await pasteInto(page, '#tail', String(tail));
    await page.focus('#text');
    await page.press('Control+a');
    await page.insertText(LIMIT_TEXT);
    assert.deepEqual(await outputDigest(page), digest(within));
    assert.equal(await page.visible('#render-message'), false);
    await pasteInto(page, '#tail', String(tail + 1));
    assert.ok(await page.visible('#render-message'));
    assert.match(await page.text('#render-message'), /pass 32 MiB \(33,554,432 bytes\), the most the page shows/);
    assert.deepEqual(await outputDigest(page), digest(within));
    // Back within the limit, the message goes.
    await pasteInto(page, '#tail', String(tail - 1));
    assert.equal(await page.visible('#render-message'), false);
    assert.deepEqual(await outputDigest(page), digest(lettering(LIMIT_TEXT, { tail: tail - 1 })));
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a tail of a million renders, typed and from a link opened afresh', async () => {
    const expected = lettering('Hello, world', { tail: 1000000 });
    // Letters and a comma only: the program prints the same bytes.
    assert.deepEqual(digest(expected), digest(native('Hello, world', { tail: 1000000 })));
    assert.ok(expected.length > 900000);
    const { page, context } = await openPage(site, site.unwrappedUrl);
    await pasteInto(page, '#tail', '1000000');
    assert.deepEqual(await outputDigest(page), digest(expected));
    assert.equal(await page.visible('#render-message'), false);
    const fresh = await context.newPage();
    await fresh.goto(`${site.httpUrl}#text=Hello%2C+world&tail=1000000&width=0`);
    assert.deepEqual(await outputDigest(fresh), digest(expected));
    assert.equal(await fresh.visible('#render-message'), false);
    await context.close();
  });
});
