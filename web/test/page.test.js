// The page as a whole: its link, opened from disk, the requests it makes,
// keyboard use, what it says without JavaScript or WebAssembly, and an
// accessibility scan.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import {
  boxColumns, commented, eachBrowser, lettering, openPage, outputBytes, pasteInto, settled, typeInto,
} from './harness.js';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const hashOf = (url) => new URL(url).hash;

eachBrowser((site) => {
  test('a reload of the page\'s own link restores text, settings and output', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    const text = 'Links & such\nkeep  two spaces\n+ 100% of it';
    await typeInto(page, '#text', text);
    await pasteInto(page, '#spacing', '3');
    await pasteInto(page, '#tail', '2');
    await page.select('#background', 'dark');
    await page.select('#size', 'l');
    await page.select('#repertoire', 'program');
    await page.select('#wrap', '80');
    await settled(page);
    const plain = await outputBytes(page);
    // As the program, wrapped: the native library with the program's repertoire.
    assert.deepEqual(plain, lettering(text, { spacing: 3, tail: 2, width: 80, full: false }));
    await page.select('#comment', 'dash');
    await settled(page);
    const shown = await outputBytes(page);
    const link = page.url();
    assert.notEqual(hashOf(link), '');

    // The same link in a new tab, and a reload of this one.
    const fresh = await context.newPage();
    await fresh.goto(link);
    await page.reload();
    for (const p of [fresh, page]) {
      assert.equal(await p.value('#text'), text);
      assert.equal(await p.value('#spacing'), '3');
      assert.equal(await p.value('#tail'), '2');
      assert.equal(await p.value('#comment'), 'dash');
      assert.equal(await p.value('#background'), 'dark');
      assert.equal(await p.value('#size'), 'l');
      assert.equal(await p.value('#repertoire'), 'program');
      assert.equal(await p.value('#wrap'), '80');
      assert.deepEqual(await outputBytes(p), shown);
    }
    // Back to plain output in the restored tab: the program's bytes.
    await fresh.select('#comment', 'none');
    assert.deepEqual(await outputBytes(fresh), plain);
    // A link edited by hand in the address bar is followed too, and what it
    // no longer names goes back to the page's default.
    await fresh.select('#comment', 'dash');
    await fresh.evaluate(() => { location.hash = 'text=Edited&spacing=0&tail=5'; });
    await fresh.waitForFunction(() => document.getElementById('text').value === 'Edited');
    assert.equal(await fresh.value('#spacing'), '0');
    assert.equal(await fresh.value('#comment'), 'none');
    assert.equal(await fresh.value('#background'), 'auto');
    assert.equal(await fresh.value('#size'), 'm');
    assert.equal(await fresh.value('#repertoire'), 'full');
    assert.equal(await fresh.value('#wrap'), 'fit');
    assert.deepEqual(await outputBytes(fresh), lettering('Edited', { spacing: 0, tail: 5, width: await boxColumns(fresh) }));
    await context.close();
  });

  // Each address read on load and on a hand edit: every field it leaves out,
  // or names with a choice the page does not offer, is the default (the
  // page's own: "Hello, world", 1, 1, all characters, fit to the box, no
  // comment, as the page, medium). A width the select does not offer is
  // typed in beside it, under "Other…"; one that is no number is the default.
  const ADDRESSES = [
    { hash: '#text=edited&spacing=0&tail=0', text: 'edited', spacing: '0', tail: '0' },
    { hash: '#comment=hash&background=dark', comment: 'hash', background: 'dark' },
    { hash: '#text=x&comment=perl&size=xl&background=transparent&repertoire=ascii', text: 'x' },
    { hash: '#size=s&tail=7', size: 's', tail: '7' },
    { hash: '#text=Year+2027&repertoire=program&width=72', text: 'Year 2027', repertoire: 'program', width: '72' },
    { hash: '#text=Year+2027&width=45', text: 'Year 2027', width: '45' },
    { hash: '#text=Year+2027&width=0', text: 'Year 2027', width: '0' },
    { hash: '#text=y&width=other', text: 'y' },
    { hash: '#text=z&width=seventy', text: 'z' },
    { hash: '', },
  ];
  const DEFAULTS = {
    text: 'Hello, world', spacing: '1', tail: '1', repertoire: 'full', width: 'fit', comment: 'none', background: 'auto', size: 'm',
  };
  // The fields as the address names them: the width is the select's, or
  // the number beside it while "Other…" is chosen.
  const fieldsOf = (page) => page.evaluate((names) => Object.fromEntries(names.map((k) => {
    const $ = (id) => document.getElementById(id);
    if (k !== 'width') return [k, $(k).value];
    return [k, $('wrap').value === 'other' ? $('wrap-columns').value : $('wrap').value];
  })), Object.keys(DEFAULTS));

  test('an address sets the fields it names and every other to its default, on load and when edited', async () => {
    // The page starts with every field away from its default.
    const away = '#text=away&spacing=4&tail=9&repertoire=program&width=33&comment=block&background=transparent-light&size=l';
    const { page, context } = await openPage(site, site.httpUrl + away);
    const fields = () => fieldsOf(page);
    assert.deepEqual(await fields(), {
      text: 'away', spacing: '4', tail: '9', repertoire: 'program', width: '33', comment: 'block', background: 'transparent-light', size: 'l',
    });
    for (const a of ADDRESSES) {
      const { hash, ...named } = a;
      const expected = { ...DEFAULTS, ...named };
      // Edited in the address bar of the open page.
      await page.evaluate((h) => { location.hash = h; }, away);
      await page.waitForFunction(() => document.getElementById('text').value === 'away');
      await page.evaluate((h) => { location.hash = h; }, hash || '#');
      await page.waitForFunction((t) => document.getElementById('text').value === t, expected.text);
      assert.deepEqual(await fields(), expected, `edited to ${hash}`);
      const width = expected.width === 'fit' ? await boxColumns(page) : Number(expected.width);
      const settings = {
        spacing: Number(expected.spacing), tail: Number(expected.tail), width, full: expected.repertoire === 'full',
      };
      const rows = lettering(expected.text, settings);
      assert.deepEqual(await outputBytes(page), expected.comment === 'none' ? rows : commented(rows, expected.comment));
      // Opened afresh.
      const fresh = await context.newPage();
      await fresh.goto(site.httpUrl + hash);
      assert.deepEqual(await fieldsOf(fresh), expected, `opened at ${hash}`);
      assert.deepEqual(await outputBytes(fresh), await outputBytes(page), `opened at ${hash}`);
      await fresh.close();
      await page.bringToFront();
    }
    await context.close();
  });

  test('links followed in quick succession each set the page, and the last stays in the address', async () => {
    const away = '#text=away&spacing=4&tail=9&repertoire=program&width=33&comment=block&background=transparent-light&size=l';
    const { page, context } = await openPage(site, site.httpUrl + away);
    await settled(page);
    // Away, then back, in one turn of the test: no write of the address by
    // the page can come between them, as none can for a quick person.
    await page.evaluate(async (back) => {
      const changed = () => new Promise((ok) => addEventListener('hashchange', ok, { once: true }));
      for (const hash of ['#text=second', back]) {
        const done = changed();
        location.hash = hash;
        await done;
      }
    }, away);
    await settled(page);
    assert.equal(await page.value('#text'), 'away');
    assert.equal(await page.value('#spacing'), '4');
    assert.equal(hashOf(page.url()), away);
    assert.deepEqual(await outputBytes(page), commented(lettering('away', { spacing: 4, tail: 9, width: 33, full: false }), 'block'));
    await context.close();
  });

  test('every change replaces the address instead of adding to the history', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    const length = await page.evaluate(() => history.length);
    await typeInto(page, '#text', 'one');
    await settled(page);
    await pasteInto(page, '#spacing', '2');
    await settled(page);
    await page.select('#comment', 'hash');
    await settled(page);
    await page.select('#size', 's');
    await settled(page);
    await page.select('#repertoire', 'program');
    await settled(page);
    await page.select('#wrap', 'other');
    await pasteInto(page, '#wrap-columns', '50');
    await settled(page);
    assert.match(hashOf(page.url()), /text=one&spacing=2&tail=1&repertoire=program&width=50&comment=hash&background=auto&size=s/);
    assert.equal(await page.evaluate(() => history.length), length);
    await context.close();
  });

  test('a very long text renders, says its link is too long and leaves the address alone', async () => {
    const { page, context, errors } = await openPage(site, site.unwrappedUrl);
    await typeInto(page, '#text', 'short');
    await settled(page);
    const before = page.url();
    assert.match(hashOf(before), /text=short/);
    const line = 'Sphinx of black quartz, judge my vow; the five boxing wizards jump quickly.\n';
    const long = line.repeat(Math.ceil(10240 / line.length)).slice(0, 10240);
    await page.focus('#text');
    await page.press('Control+a');
    await page.insertText(long);
    await settled(page);
    assert.deepEqual(await outputBytes(page), lettering(long));
    const note = '#link-message';
    assert.ok(await page.visible(note));
    assert.match(await page.text(note), /over the 8000 .* not updated/);
    assert.equal(page.url(), before);
    // Shortened again, the address follows and the note goes.
    await typeInto(page, '#text', 'short again');
    await settled(page);
    assert.match(hashOf(page.url()), /text=short\+again/);
    assert.equal(await page.visible(note), false);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the 8000-character limit counts the whole address, not only the part after #', async () => {
    // A long query makes the address long while the fragment stays short.
    const base = `${site.httpUrl}?from=${'q'.repeat(3000)}`;
    const { page, context } = await openPage(site, base);
    await typeInto(page, '#text', 'a');
    await settled(page);
    // Each further "a" makes the address one character longer.
    const oneA = page.url().length;
    const within = 'a'.repeat(1 + 8000 - oneA);
    const over = within + 'a';
    assert.ok(hashOf(base + '#text=' + over).length < 8000);
    for (const [text, written] of [[within, true], [over, false], [within, true]]) {
      await page.focus('#text');
      await page.press('Control+a');
      await page.insertText(text);
      await settled(page);
      assert.equal(await page.visible('#link-message'), !written, `${text.length} a's`);
      if (written) {
        assert.equal(page.url().length, 8000);
        assert.equal(new URLSearchParams(hashOf(page.url()).slice(1)).get('text'), text);
      } else {
        assert.equal(new URLSearchParams(hashOf(page.url()).slice(1)).get('text'), within);
      }
    }
    await context.close();
  });

  // Every request is for the page's own file (or data: and blob: URLs that
  // the page makes itself).
  function foreign(requested, own) {
    return requested.filter((u) => !(u.split('#')[0] === own || u.startsWith('data:') || u.startsWith('blob:')));
  }

  test('opened from disk it works and asks for nothing else', async () => {
    const { page, context, requested, errors } = await openPage(site, site.fileUrl);
    const text = 'From the disk\nno server';
    await typeInto(page, '#text', text);
    await pasteInto(page, '#tail', '6');
    assert.deepEqual(await outputBytes(page), lettering(text, { tail: 6 }));
    for (const button of ['#download', '#save-svg', '#save-png']) {
      const file = await page.download(() => page.click(button));
      assert.ok(file.bytes.length > 0, button);
    }
    await settled(page);
    assert.match(hashOf(page.url()), /tail=6/);
    assert.deepEqual(foreign(requested, site.fileUrl), []);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('served over HTTP it asks the server for its one file only', async () => {
    site.requests.length = 0;
    const { page, context, requested } = await openPage(site, site.httpUrl);
    await typeInto(page, '#text', 'Served');
    assert.deepEqual(await outputBytes(page), lettering('Served'));
    await page.download(() => page.click('#save-png'));
    await settled(page);
    assert.deepEqual(foreign(requested, site.httpUrl), []);
    assert.deepEqual(site.requests, ['/longhand.html']);
    await context.close();
  });

  // Reading order: the text, its output, then the settings.
  const TAB_ORDER = [
    'text', 'size', 'output', 'copy', 'download', 'save-svg', 'save-png', 'spacing', 'tail', 'wrap', 'repertoire', 'comment', 'background',
  ];

  test('every control is reached by Tab, in order, with a visible focus', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    const reached = [];
    for (let i = 0; i < TAB_ORDER.length; ++i) {
      await page.press('Tab');
      reached.push(await page.evaluate(() => {
        const e = document.activeElement;
        const style = getComputedStyle(e);
        return { id: e.id, outline: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
      }));
    }
    assert.deepEqual(reached.map((r) => r.id), TAB_ORDER);
    assert.ok(reached.every((r) => r.outline), JSON.stringify(reached));
    // With "Other…" chosen, the number of columns comes right after it.
    await page.select('#wrap', 'other');
    await page.focus('#wrap');
    await page.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'wrap-columns');
    await page.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'repertoire');
    await context.close();
  });

  async function axeViolations(page) {
    await page.page.addScriptTag({ content: axeSource });
    return page.evaluate(async () => {
      const result = await window.axe.run(document, { resultTypes: ['violations'] });
      return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    });
  }

  for (const colorScheme of ['light', 'dark']) {
    test(`axe finds no violation in the ${colorScheme} scheme, with and without messages`, async () => {
      const { page, context } = await openPage(site, site.httpUrl, { colorScheme });
      await typeInto(page, '#text', 'Seen by everyone 🚀 \u0301');
      assert.ok(await page.visible('#missing'));
      assert.deepEqual(await axeViolations(page), []);
      await page.select('#wrap', 'other');
      await pasteInto(page, '#wrap-columns', '3');
      assert.ok(await page.visible('#wrap-message'));
      await pasteInto(page, '#spacing', 'wide');
      await page.focus('#text');
      await page.press('End');
      await page.insertText('\n' + 'x'.repeat(9000));
      await settled(page);
      assert.ok(await page.visible('#spacing-message'));
      assert.ok(await page.visible('#link-message'));
      assert.deepEqual(await axeViolations(page), []);
      await context.close();
    });
  }

  test('without JavaScript or without WebAssembly the page says what it needs', async () => {
    // Without WebAssembly the module cannot start: the page says so.
    const { page, context, errors } = await openPage(site, site.httpUrl, {
      ready: false, beforeLoad: () => { delete globalThis.WebAssembly; },
    });
    await page.waitForFunction(() => !document.getElementById('startup-message').hidden);
    assert.ok(await page.visible('#startup-message'));
    assert.match(await page.text('#startup-message'), /needs\s+WebAssembly/);
    assert.equal(await page.evaluate(() => document.documentElement.hasAttribute('data-ready')), false);
    assert.ok(errors.length > 0);
    await context.close();
    // With both, neither message shows.
    const fine = await openPage(site, site.httpUrl);
    assert.equal(await fine.page.visible('#startup-message'), false);
    assert.equal(await fine.page.evaluate(() => document.querySelector('noscript .needs')), null);
    await fine.context.close();
    // Without JavaScript the <noscript> text is part of the page.
    const off = await openPage(site, site.httpUrl, { ready: false, javaScript: false });
    const text = await off.page.page.$eval('body', (b) => b.innerText);
    assert.match(text, /needs JavaScript, with WebAssembly/);
    await off.context.close();
  });
});
