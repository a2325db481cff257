// The page as a whole: its link, opened from disk, the requests it makes,
// keyboard use, an accessibility scan, and the screenshots of the README.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { REPO, native, openPage, outputBytes, pasteInto, startSite, typeInto } from './harness.js';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let site;
before(async () => { site = await startSite(); });
after(async () => { await site?.close(); });

const hashOf = (url) => new URL(url).hash;

// The address follows the page a moment after the last change.
async function settled(page) {
  await page.waitForSelector('html:not([data-link-pending])', { state: 'attached' });
}

test('a reload of the page\'s own link restores text, settings and output', async () => {
  const { page, context } = await openPage(site, site.httpUrl);
  const text = 'Links & such\nkeep  two spaces\n+ 100% of it';
  await typeInto(page, '#text', text);
  await pasteInto(page, '#spacing', '3');
  await pasteInto(page, '#tail', '2');
  await page.selectOption('#background', 'dark');
  await settled(page);
  const plain = await outputBytes(page);
  assert.deepEqual(plain, native(text, { spacing: 3, tail: 2 }));
  await page.selectOption('#comment', 'dash');
  await settled(page);
  const shown = await outputBytes(page);
  const link = page.url();
  assert.notEqual(hashOf(link), '');

  // The same link in a new tab, and a reload of this one.
  const fresh = await context.newPage();
  await fresh.goto(link);
  await fresh.waitForSelector('html[data-ready="true"]');
  for (const p of [fresh, await page.reload().then(() => page)]) {
    await p.waitForSelector('html[data-ready="true"]');
    assert.equal(await p.inputValue('#text'), text);
    assert.equal(await p.inputValue('#spacing'), '3');
    assert.equal(await p.inputValue('#tail'), '2');
    assert.equal(await p.inputValue('#comment'), 'dash');
    assert.equal(await p.inputValue('#background'), 'dark');
    assert.deepEqual(await outputBytes(p), shown);
  }
  // Back to plain output in the restored tab: the program's bytes.
  await fresh.selectOption('#comment', 'none');
  assert.deepEqual(await outputBytes(fresh), plain);
  // A link edited by hand in the address bar is followed too.
  await fresh.evaluate(() => { location.hash = 'text=Edited&spacing=0&tail=5'; });
  await fresh.waitForFunction(() => document.getElementById('text').value === 'Edited');
  assert.equal(await fresh.inputValue('#spacing'), '0');
  assert.deepEqual(await outputBytes(fresh), native('Edited', { spacing: 0, tail: 5 }));
  await context.close();
});

test('a very long text renders, says its link is too long and leaves the address alone', async () => {
  const { page, context, errors } = await openPage(site, site.httpUrl);
  await typeInto(page, '#text', 'short');
  await settled(page);
  const before = page.url();
  assert.match(hashOf(before), /text=short/);
  const line = 'Sphinx of black quartz, judge my vow; the five boxing wizards jump quickly.\n';
  const long = line.repeat(Math.ceil(10240 / line.length)).slice(0, 10240);
  await page.focus('#text');
  await page.keyboard.press('ControlOrMeta+A');
  await page.keyboard.insertText(long);
  await settled(page);
  assert.deepEqual(await outputBytes(page), native(long));
  const note = page.locator('#link-message');
  assert.ok(await note.isVisible());
  assert.match(await note.textContent(), /over the 8000 .* not updated/);
  assert.equal(page.url(), before);
  // Shortened again, the address follows and the note goes.
  await typeInto(page, '#text', 'short again');
  await settled(page);
  assert.match(hashOf(page.url()), /text=short\+again/);
  assert.equal(await note.isVisible(), false);
  assert.deepEqual(errors, []);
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
  assert.deepEqual(await outputBytes(page), native(text, { tail: 6 }));
  for (const button of ['#download', '#save-svg', '#save-png']) {
    const started = page.waitForEvent('download');
    await page.click(button);
    await started;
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
  assert.deepEqual(await outputBytes(page), native('Served'));
  await page.click('#save-png');
  await settled(page);
  assert.deepEqual(foreign(requested, site.httpUrl), []);
  assert.deepEqual(site.requests, ['/longhand.html']);
  await context.close();
});

const TAB_ORDER = ['text', 'spacing', 'tail', 'comment', 'background', 'copy', 'download', 'save-svg', 'save-png', 'output'];

test('every control is reached by Tab, in order, with a visible focus', async () => {
  const { page, context } = await openPage(site, site.httpUrl);
  const reached = [];
  for (let i = 0; i < TAB_ORDER.length; ++i) {
    await page.keyboard.press('Tab');
    reached.push(await page.evaluate(() => {
      const e = document.activeElement;
      const style = getComputedStyle(e);
      return { id: e.id, outline: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
    }));
  }
  assert.deepEqual(reached.map((r) => r.id), TAB_ORDER);
  assert.ok(reached.every((r) => r.outline), JSON.stringify(reached));
  await context.close();
});

async function axeViolations(page) {
  await page.addScriptTag({ content: axeSource });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

for (const colorScheme of ['light', 'dark']) {
  test(`axe finds no violation in the ${colorScheme} scheme, with and without messages`, async () => {
    const { page, context } = await openPage(site, site.httpUrl, { colorScheme });
    await typeInto(page, '#text', 'Seen by everyone');
    assert.deepEqual(await axeViolations(page), []);
    await pasteInto(page, '#spacing', 'wide');
    await page.focus('#text');
    await page.keyboard.press('End');
    await page.keyboard.insertText('\n' + 'x'.repeat(9000));
    await settled(page);
    assert.ok(await page.locator('#spacing-message').isVisible());
    assert.ok(await page.locator('#link-message').isVisible());
    assert.deepEqual(await axeViolations(page), []);
    await context.close();
  });
}

test('screenshots for the README, light and dark', async () => {
  for (const [colorScheme, file] of [['light', 'web.png'], ['dark', 'web-dark.png']]) {
    const { page, context } = await openPage(site, site.httpUrl, { colorScheme });
    await page.setViewportSize({ width: 1000, height: 700 });
    const text = 'Dear reader,\nthis is written longhand.';
    await typeInto(page, '#text', text);
    assert.deepEqual(await outputBytes(page), native(text));
    await page.focus('#copy');
    await page.screenshot({ path: join(REPO, 'doc', file), fullPage: true });
    await context.close();
  }
});
