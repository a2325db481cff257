// Large texts, memory running out inside the module, and memory use over many calls.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { memorySize, render, renderInput } from '../index.js';
import { nativeInput, nativeMessage } from './native.js';

const MAX = 2147483647;

test('a large text renders as the program renders it', () => {
  const input = 'Joined-up handwriting, quickly written.\n'.repeat(50000) + 'x'.repeat(100000);
  assert.equal(renderInput(input), nativeInput(input));
  const message = 'Pack my box with five dozen liquor jugs! '.repeat(2500);
  assert.equal(render(message), nativeMessage(message));
});

test('running out of memory throws an Error and leaves no partial output', () => {
  // Rows of more than 2 GiB: beyond the module's memory.
  const cases = [
    () => render('ab', { letterSpacing: MAX }),
    () => render('ab', { tailLength: MAX }),
    // The first block fits; the second does not, so nothing is returned.
    () => renderInput('C\nab', { tailLength: MAX }),
  ];
  for (const fn of cases) {
    assert.throws(fn, (error) => error.constructor === Error && /out of memory/.test(error.message));
  }
  // The module is still sound afterwards.
  assert.equal(render('Hi there'), nativeMessage('Hi there'));
  assert.equal(renderInput('C\nab'), nativeInput('C\nab'));
});

test('memory stops growing over many calls', () => {
  const texts = ['a', 'Hello, world', 'handwriting '.repeat(2000), 'Q_'.repeat(300) + '\n'.repeat(50)];
  const round = () => {
    for (const s of texts) {
      render(s);
      renderInput(s, { letterSpacing: 3, tailLength: 2 });
    }
    assert.throws(() => render('ab', { letterSpacing: MAX }));
  };
  round();
  const after_first = memorySize();
  for (let k = 0; k < 300; k++) round();
  assert.equal(memorySize(), after_first);
});
