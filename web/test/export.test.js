// Copy, Download, SVG and PNG carry exactly the rows shown.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { commented, eachBrowser, lettering, nativeRows, openPage, outputBytes, pasteInto, typeInto } from './harness.js';

// "k" draws a "<", which the SVG must escape.
const TEXT = 'Kept, locked\nand checked x_';
const SETTINGS = { spacing: 2, tail: 3 };

async function prepared(site, options) {
  const opened = await openPage(site, site.httpUrl, options);
  await pasteInto(opened.page, '#spacing', String(SETTINGS.spacing));
  await pasteInto(opened.page, '#tail', String(SETTINGS.tail));
  await typeInto(opened.page, '#text', TEXT);
  return opened;
}

// Presses a button from the keyboard and returns the file it downloads.
function download(page, button) {
  return page.download(async () => {
    await page.focus(button);
    await page.press('Enter');
  });
}

eachBrowser((site) => {
  test('Copy puts exactly the output on the clipboard', async () => {
    const { page, context } = await prepared(site, { clipboard: true });
    const expected = lettering(TEXT, SETTINGS);
    await page.focus('#copy');
    await page.press('Enter');
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Copied'));
    assert.ok(await page.visible('#status'));
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.deepEqual(Buffer.from(copied, 'utf8'), expected);
    // As a comment, the copy is the comment shown.
    await page.select('#comment', 'slash');
    await page.click('#copy');
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Copied'));
    const comment = await page.evaluate(() => navigator.clipboard.readText());
    assert.deepEqual(Buffer.from(comment, 'utf8'), await outputBytes(page));
    assert.notDeepEqual(Buffer.from(comment, 'utf8'), expected);
    // Without the Clipboard API (plain HTTP from another host), the older copy
    // command does the same; a second tab reads the clipboard back.
    await page.select('#comment', 'none');
    await page.evaluate(() => {
      Object.defineProperty(Navigator.prototype, 'clipboard', { get: () => undefined });
      document.getElementById('status').textContent = '';
    });
    await page.click('#copy');
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Copied'));
    const reader = await context.newPage();
    await reader.goto(site.httpUrl);
    await reader.bringToFront();
    const again = await reader.evaluate(() => navigator.clipboard.readText());
    assert.deepEqual(Buffer.from(again, 'utf8'), expected);
    assert.equal(await page.evaluate(() => navigator.clipboard), undefined);
    await context.close();
  });

  test('the output selected and copied by hand is exactly the output too', async () => {
    const { page, context } = await prepared(site, { clipboard: true });
    await page.evaluate(() => {
      const range = document.createRange();
      range.selectNodeContents(document.getElementById('output'));
      getSelection().removeAllRanges();
      getSelection().addRange(range);
    });
    await page.press('Control+c');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.deepEqual(Buffer.from(copied, 'utf8'), lettering(TEXT, SETTINGS));
    await context.close();
  });

  test('Download gives a file with exactly the output, or its comment', async () => {
    const { page, context } = await prepared(site);
    const file = await download(page, '#download');
    assert.equal(file.name, 'longhand.txt');
    assert.deepEqual(file.bytes, lettering(TEXT, SETTINGS));
    // As a comment, the file is the comment.
    await page.select('#comment', 'block');
    const comment = await download(page, '#download');
    assert.deepEqual(comment.bytes, commented(lettering(TEXT, SETTINGS), 'block'));
    await context.close();
  });

  // Decodes a picture in the page: its size, the colour of a corner, how
  // many pixels differ from that corner and the colour that differs most.
  function inspect(page, bytes, type) {
    return page.evaluate(async ({ base64, type }) => {
      const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const url = URL.createObjectURL(new Blob([data], { type }));
      const img = new Image();
      img.src = url;
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(img, 0, 0);
      const px = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
      const corner = [...px.slice(0, 4)];
      let ink = 0;
      let farthest = -1;
      let inkColour = corner;
      for (let i = 0; i < px.length; i += 4) {
        const d = Math.abs(px[i] - corner[0]) + Math.abs(px[i + 1] - corner[1]) + Math.abs(px[i + 2] - corner[2])
          + Math.abs(px[i + 3] - corner[3]);
        if (d > 96) ++ink;
        if (d > farthest) farthest = d, inkColour = [...px.slice(i, i + 4)];
      }
      return { width: canvas.width, height: canvas.height, corner, ink, inkColour };
    }, { base64: bytes.toString('base64'), type });
  }

  test('the SVG has one preserved <text> per output row', async () => {
    const { page, context } = await prepared(site);
    const rows = nativeRows(lettering(TEXT, SETTINGS));
    assert.ok(rows.some((r) => r.includes('<')));
    const file = await download(page, '#save-svg');
    assert.equal(file.name, 'longhand.svg');
    const parsed = await page.evaluate((source) => {
      const doc = new DOMParser().parseFromString(source, 'image/svg+xml');
      if (doc.querySelector('parsererror')) return null;
      return [...doc.querySelectorAll('text')].map((t) => ({
        text: t.textContent,
        space: t.getAttributeNS('http://www.w3.org/XML/1998/namespace', 'space'),
      }));
    }, file.bytes.toString('utf8'));
    assert.ok(parsed, 'the SVG parses as XML');
    assert.deepEqual(parsed.map((t) => t.text), rows);
    assert.ok(parsed.every((t) => t.space === 'preserve'));
    const picture = await inspect(page, file.bytes, 'image/svg+xml');
    assert.ok(picture.ink > 500, `only ${picture.ink} pixels drawn`);
    await context.close();
  });

  // Cells are 10 by 18 CSS pixels with a 10-pixel margin, at twice the density.
  function pngSize(rows) {
    const columns = Math.max(...rows.map((r) => r.length));
    return { width: 2 * (columns * 10 + 20), height: 2 * (rows.length * 18 + 20) };
  }

  // The page's two schemes: light is #fdfcf8 with #1f1d1a ink, dark is
  // #17191c with #e8e6e1. A transparent picture's ink is the one chosen,
  // whatever the scheme of the page that saved it.
  const light = (c) => c[3] === 255 && c[0] > 200;
  const dark = (c) => c[3] === 255 && c[0] < 60;
  const clear = (c) => c[3] === 0;
  const BACKGROUNDS = [
    { scheme: 'light', choice: 'auto', corner: light, ink: dark },
    { scheme: 'dark', choice: 'auto', corner: dark, ink: light },
    { scheme: 'light', choice: 'dark', corner: dark, ink: light },
    { scheme: 'dark', choice: 'light', corner: light, ink: dark },
    { scheme: 'dark', choice: 'transparent-dark', corner: clear, ink: dark },
    { scheme: 'light', choice: 'transparent-dark', corner: clear, ink: dark },
    { scheme: 'light', choice: 'transparent-light', corner: clear, ink: light },
    { scheme: 'dark', choice: 'transparent-light', corner: clear, ink: light },
  ];

  test('the PNG has the size of the rows and columns, drawn, and both pictures the chosen background and ink', async () => {
    const rows = nativeRows(lettering(TEXT, SETTINGS));
    for (const b of BACKGROUNDS) {
      const { page, context } = await prepared(site, { colorScheme: b.scheme });
      await page.select('#background', b.choice);
      const file = await download(page, '#save-png');
      assert.equal(file.name, 'longhand.png');
      assert.deepEqual([...file.bytes.subarray(1, 4)], [...Buffer.from('PNG')]);
      // The IHDR chunk's width and height, then the decoded picture.
      const header = { width: file.bytes.readUInt32BE(16), height: file.bytes.readUInt32BE(20) };
      assert.deepEqual(header, pngSize(rows));
      const picture = await inspect(page, file.bytes, 'image/png');
      assert.ok(b.corner(picture.corner), `${b.scheme} page, ${b.choice}: corner ${picture.corner}`);
      assert.ok(b.ink(picture.inkColour), `${b.scheme} page, ${b.choice}: ink ${picture.inkColour}`);
      assert.ok(picture.ink > 2000, `only ${picture.ink} pixels drawn`);
      // The SVG takes the same background and ink.
      const svg = await download(page, '#save-svg');
      const drawn = await inspect(page, svg.bytes, 'image/svg+xml');
      assert.ok(b.corner(drawn.corner), `SVG, ${b.scheme} page, ${b.choice}: corner ${drawn.corner}`);
      assert.ok(b.ink(drawn.inkColour), `SVG, ${b.scheme} page, ${b.choice}: ink ${drawn.inkColour}`);
      await context.close();
    }
  });
});
