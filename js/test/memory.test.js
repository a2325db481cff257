// Memory inside the module: its size in bytes, failures that leave it sound,
// buffers given back after large calls, and growth by doubling. Each case
// starts from a fresh module; the largest run in a process of their own.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { test } from 'node:test';

import { nativeBytes, nativeMessage } from './native.js';
import { fresh, node } from './package.js';

const PAGE = 65536;

test('memorySize is in bytes, whole pages of them', async () => {
  const { memorySize, renderInput } = await fresh();
  assert.ok(memorySize() >= 2 * PAGE && memorySize() % PAGE === 0, `${memorySize()}`);
  const text = 'quickly written\n'.repeat(1 << 16);
  renderInput(text);
  // The text alone is a megabyte in the module.
  assert.ok(memorySize() >= text.length && memorySize() % PAGE === 0, `${memorySize()}`);
});

test('running out of memory is an Error with its code, never part of the output, and the module stays sound', async () => {
  const { render, renderInput, missingCharacters } = await fresh();
  const MAX = 2147483647;
  const cases = [
    () => render('ab', { letterSpacing: MAX }),
    () => render('ab', { tailLength: MAX }),
    // The first block fits; the second does not, so nothing is returned.
    () => renderInput('C\nab', { tailLength: MAX }),
    // More bytes than the module's memory holds: its input buffer cannot grow.
    () => render(new Uint8Array(2 ** 31 + 16)),
  ];
  for (const fn of cases) {
    assert.throws(fn, (e) => e.constructor === Error && e.code === 'ERR_LONGHAND_OUT_OF_MEMORY' && /out of memory/.test(e.message));
  }
  assert.equal(render('Hi there'), nativeMessage('Hi there'));
  assert.deepEqual(missingCharacters('a\u{1F680}b'), ['\u{1F680}']);
  // The query draws the narrowest rows whatever the spacing asked for.
  assert.deepEqual(missingCharacters('a\u{1F680}b', { letterSpacing: MAX }), ['\u{1F680}']);
});

test('after a call that ran out of memory, a call that fits a fresh module fits still', () => {
  // 'ab' with a letter spacing of 150e6 takes 450 MB of rows and as much
  // again for the lettering; 400e6 does not fit in 2 GiB.
  const script = `
    const { render } = longhand;
    try { render('ab', { letterSpacing: 400e6 }); console.log('no error'); } catch (e) { console.log(e.code); }
    const out = render('ab', { letterSpacing: 150e6 });
    const { createHash } = await import('node:crypto');
    console.log(out.length, createHash('sha256').update(out, 'latin1').digest('hex'));`;
  const expected = nativeBytes(['-i', '150000000', 'ab']);
  const hash = createHash('sha256').update(expected).digest('hex');
  assert.equal(node(script), `ERR_LONGHAND_OUT_OF_MEMORY\n${expected.length} ${hash}\n`);
});

test('the buffers of a large call are freed for the next: memory stays put over many', async () => {
  // Each call's rows and lettering, some 24 MB, are given back after it; a
  // free that frees nothing would take that much more memory every call.
  const { render, memorySize } = await fresh();
  const expected = nativeMessage('ab', { letterSpacing: 2e6 });
  assert.equal(render('ab', { letterSpacing: 2e6 }), expected);
  // Two texts in turn: the allocator settles on a layout for both first.
  for (let k = 0; k < 4; k++) render(k % 2 ? 'ab' : 'ba', { letterSpacing: 2e6 });
  const settled = memorySize();
  for (let k = 0; k < 25; k++) render(k % 2 ? 'ab' : 'ba', { letterSpacing: 2e6 });
  assert.ok(memorySize() <= settled * 1.1, `${settled} then ${memorySize()}`);
  // The same after failures, which free everything.
  for (let k = 0; k < 5; k++) assert.throws(() => render('ab', { letterSpacing: 1e9 }));
  const afterFailures = memorySize();
  for (let k = 0; k < 5; k++) assert.throws(() => render('ab', { letterSpacing: 1e9 }));
  assert.equal(render('ab', { letterSpacing: 2e6 }), expected);
  assert.equal(memorySize(), afterFailures);
});

test('memory grows a logarithmic number of times for ever longer texts', async () => {
  const cases = [
    ['one ever wider block', (m, k) => m.render('handwriting '.repeat(k * 40))],
    ['ever more blocks', (m, k) => m.renderInput('joined up\n'.repeat(k * 100))],
    ['ever wider spacing', (m, k) => m.render('ab', { letterSpacing: k * 10000 })],
  ];
  for (const [name, draw] of cases) {
    const m = await fresh();
    const initial = m.memorySize();
    const sizes = new Set([initial]);
    for (let k = 1; k <= 200; k++) {
      draw(m, k);
      sizes.add(m.memorySize());
    }
    const bound = 3 * Math.ceil(Math.log2(m.memorySize() / initial)) + 8;
    assert.ok(sizes.size <= bound, `${name}: memory grew ${sizes.size - 1} times to ${m.memorySize()} bytes (at most ${bound})`);
  }
});

test('a large text renders as the program renders it', async () => {
  const { render, renderInput } = await fresh();
  const input = 'Joined-up handwriting, quickly written.\n'.repeat(50000) + 'x'.repeat(100000);
  assert.equal(renderInput(input, { repertoire: 'program' }), nativeBytes([], Buffer.from(input)).toString('latin1'));
  const message = 'Pack my box with five dozen liquor jugs! '.repeat(2500);
  assert.equal(render(message, { repertoire: 'program' }), nativeMessage(message));
});

test('a large lettering is given back by the next call, so its room serves other buffers', async () => {
  // 2e6 letters make 20 MB of rows. Once a small call has replaced them, an
  // input as large as they were fits in the room they left.
  const m = await fresh();
  const big = m.render('a'.repeat(2e6));
  assert.ok(big.length > 16e6, `${big.length}`);
  m.render('x');
  const before = m.memorySize();
  assert.equal(m.render(new Uint8Array(big.length)), '\n'.repeat(6));
  assert.equal(m.memorySize(), before, 'the module grew to hold the input beside the old lettering');
});
