// What a person sees: every stroke of every row painted, the output in the
// first screen of a phone, a cue when it scrolls sideways, and its size.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import {
  boxColumns, eachBrowser, lettering, nativeRows, openPage, outputBytes, settled, typeInto,
} from './harness.js';

const PHONE = { width: 390, height: 844 };
const DESKTOP = { width: 1280, height: 800 };

// The ink in each row's band of the output, and in the same band of a plain
// <pre> that the test adds below it with the same rows in the same font:
// a browser draws that one with nothing to clip it. A band is one line
// high, the first and last of each six reaching a quarter of a line past
// the block, where "_" and the like reach.
async function rowInk(page) {
  await page.evaluate(() => {
    const output = document.getElementById('output');
    const cs = getComputedStyle(output);
    const ref = document.createElement('pre');
    ref.id = 'reference';
    ref.textContent = output.textContent;
    Object.assign(ref.style, {
      font: `${cs.fontSize}/${cs.lineHeight} ${cs.fontFamily}`,
      whiteSpace: 'pre', margin: '0', padding: cs.padding, border: cs.border,
      background: cs.backgroundColor, color: cs.color, width: 'max-content',
    });
    output.parentElement.after(ref);
    output.scrollIntoView({ block: 'start' });
  });
  // Two frames, so that what was just laid out has been painted.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const shot = await page.screenshot({ encoding: 'base64' });
  if (process.env.LONGHAND_INK_SHOT) writeFileSync(`${process.env.LONGHAND_INK_SHOT}-${Date.now()}.png`, Buffer.from(shot, 'base64'));
  return page.evaluate(async (base64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${base64}`;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(img, 0, 0);
    const scale = img.naturalWidth / innerWidth;
    const bands = (id) => {
      const e = document.getElementById(id);
      const r = e.getBoundingClientRect();
      const cs = getComputedStyle(e);
      const line = parseFloat(cs.lineHeight);
      const left = r.left + parseFloat(cs.borderLeftWidth) + parseFloat(cs.paddingLeft);
      const top = r.top + parseFloat(cs.borderTopWidth) + parseFloat(cs.paddingTop);
      const right = Math.min(r.right - parseFloat(cs.borderRightWidth), innerWidth);
      const rows = Math.round((e.scrollHeight - parseFloat(cs.paddingTop) - parseFloat(cs.paddingBottom)) / line);
      const px = (x, y) => ctx.getImageData(Math.round(x * scale), Math.round(y * scale), 1, 1).data;
      const bg = px(r.left + 3, r.top + 3);
      const data = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
      const ink = [];
      for (let row = 0; row < rows; ++row) {
        const y0 = top + row * line - (row % 6 === 0 ? line / 4 : 0);
        const y1 = top + (row + 1) * line + (row % 6 === 5 ? line / 4 : 0);
        let n = 0;
        for (let y = Math.ceil(y0 * scale); y < Math.floor(y1 * scale); ++y) {
          for (let x = Math.ceil(left * scale); x < Math.floor(right * scale); ++x) {
            const i = (y * canvas.width + x) * 4;
            if (Math.abs(data[i] - bg[0]) + Math.abs(data[i + 1] - bg[1]) + Math.abs(data[i + 2] - bg[2]) > 96) ++n;
          }
        }
        ink.push(n);
      }
      return ink;
    };
    return { output: bands('output'), reference: bands('reference') };
  }, shot);
}

// What is wrong with a block's painted rows, or undefined when nothing is.
function inkProblem(ink, rows, size) {
  if (ink.output.length !== 6) return `size ${size}: ${ink.output.length} rows painted, not 6`;
  for (let r = 0; r < 6; ++r) {
    const n = ink.output[r];
    const expected = ink.reference[r];
    // Rows with text have ink; blank rows have none.
    if ((expected > 0) !== (rows[r].trim() !== '')) return `size ${size}, row ${r + 1}: ${expected} in the plain <pre>`;
    if (Math.abs(n - expected) > expected * 0.1 + 3) {
      return `size ${size}, row ${r + 1} "${rows[r]}": ${n} pixels of ink, ${expected} in the plain <pre>`;
    }
  }
  return undefined;
}

eachBrowser((site) => {
  test('every row of a block is painted whole, the sixth one\'s "_" too, at every size', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    // "gy": the descenders' "_" lie on the sixth row, the block's last line.
    await typeInto(page, '#text', 'gy');
    const rows = nativeRows(lettering('gy'));
    assert.match(rows[5], /_/);
    for (const size of ['s', 'm', 'l']) {
      await page.select('#size', size);
      // A loaded machine may take a while to paint the new size; a row that
      // is clipped stays clipped however long it is given.
      let problem;
      for (let attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) await new Promise((done) => setTimeout(done, 300));
        await page.evaluate(() => document.getElementById('reference')?.remove());
        const ink = await rowInk(page);
        problem = inkProblem(ink, rows, size);
        if (!problem) break;
      }
      assert.equal(problem, undefined);
    }
    await context.close();
  });

  test('on a phone the output is in the first screen, right under the text, settings two to a row', async () => {
    for (const colorScheme of ['light', 'dark']) {
      const { page, context } = await openPage(site, site.httpUrl, { viewport: PHONE, colorScheme });
      assert.deepEqual(await outputBytes(page), lettering('Hello, world', { width: await boxColumns(page) }));
      const text = await page.box('#text');
      const output = await page.box('#output');
      assert.ok(output.y > text.y + text.height, 'the output is below the text');
      // Between them only a note and the output's heading: well under a
      // quarter of the screen.
      assert.ok(output.y - (text.y + text.height) < PHONE.height / 4, `output at ${output.y}, text ends at ${text.y + text.height}`);
      // The first block's six rows are all on the first screen.
      assert.ok(output.y + output.height <= PHONE.height, `output from ${output.y} to ${output.y + output.height}`);
      // Nothing wider than the screen: the page does not scroll sideways.
      const { scrollWidth, clientWidth } = await page.evaluate(() => {
        const { scrollWidth, clientWidth } = document.documentElement;
        return { scrollWidth, clientWidth };
      });
      assert.equal(scrollWidth, clientWidth);
      // Two settings to a row.
      const tops = [];
      for (const id of ['spacing', 'tail', 'wrap', 'repertoire', 'comment', 'background']) tops.push(Math.round((await page.box(`#${id}`)).y));
      assert.equal(new Set(tops).size, 3, `settings at ${tops}`);
      await context.close();
    }
  });

  test('a cue shows when the output scrolls sideways, and only then', async () => {
    // Unwrapped: fitted to the box, the rows never scroll sideways.
    const { page, context } = await openPage(site, site.unwrappedUrl, { viewport: PHONE });
    const cue = async () => ({
      hint: await page.visible('#scroll-hint'),
      fade: await page.evaluate(() => document.getElementById('output-frame').classList.contains('more-right')),
      overflows: await page.evaluate(() => {
        const e = document.getElementById('output');
        return e.scrollWidth > e.clientWidth;
      }),
    });
    // "Hello, world" is 46 columns: wider than a phone.
    assert.equal(Math.max(...nativeRows(lettering('Hello, world')).map((r) => r.length)), 46);
    assert.deepEqual(await cue(), { hint: true, fade: true, overflows: true });
    // Scrolled to its end, the fade at the edge goes; the hint stays.
    await page.evaluate(() => { const e = document.getElementById('output'); e.scrollLeft = e.scrollWidth; });
    await page.waitForFunction(() => !document.getElementById('output-frame').classList.contains('more-right'));
    assert.ok(await page.visible('#scroll-hint'));
    await typeInto(page, '#text', 'a b');
    assert.deepEqual(await cue(), { hint: false, fade: false, overflows: false });
    // A larger size makes the same rows wider than the box.
    await typeInto(page, '#text', 'Hi there');
    assert.deepEqual(await cue(), { hint: false, fade: false, overflows: false });
    await page.select('#size', 'l');
    assert.deepEqual(await cue(), { hint: true, fade: true, overflows: true });
    // A wider window makes room again.
    await page.setViewport(DESKTOP);
    await page.waitForFunction(() => document.getElementById('scroll-hint').hidden);
    assert.deepEqual(await cue(), { hint: false, fade: false, overflows: false });
    await context.close();
  });

  test('the size of the lettering changes the output\'s font, not its bytes, and is kept in the address', async () => {
    const { page, context } = await openPage(site, site.httpUrl);
    await typeInto(page, '#text', 'Sized');
    const rows = lettering('Sized');
    const fontSize = () => page.evaluate(() => parseFloat(getComputedStyle(document.getElementById('output')).fontSize));
    const sizes = {};
    for (const size of ['s', 'm', 'l']) {
      await page.select('#size', size);
      await settled(page);
      sizes[size] = await fontSize();
      assert.match(new URL(page.url()).hash, new RegExp(`size=${size}`));
      assert.deepEqual(await outputBytes(page), rows);
    }
    assert.ok(sizes.s < sizes.m && sizes.m < sizes.l, JSON.stringify(sizes));
    assert.equal(sizes.m, 16);
    await page.reload();
    assert.equal(await page.value('#size'), 'l');
    assert.equal(await fontSize(), sizes.l);
    await context.close();
  });
});
