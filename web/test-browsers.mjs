// Runs the page tests in each browser at the same time, one test runner per
// browser, and fails when either fails. Each runner takes a few test files at
// once where the machine has the cores (each file starts its own browser and
// site); LONGHAND_TEST_CONCURRENCY sets how many, LONGHAND_BROWSERS picks the
// browsers, as for one runner. Usage: node test-browsers.mjs
import { spawn } from 'node:child_process';
import { availableParallelism } from 'node:os';
import { dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const browsers = (process.env.LONGHAND_BROWSERS || 'chromium,firefox').split(',').filter(Boolean);
// A browser keeps about two cores busy while a test drives it.
const concurrency = process.env.LONGHAND_TEST_CONCURRENCY
  || String(Math.max(1, Math.min(4, Math.floor(availableParallelism() / (2 * browsers.length)))));

function run(browser) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, ['--test', `--test-concurrency=${concurrency}`, 'test/'], {
      cwd: here,
      env: { ...process.env, LONGHAND_BROWSERS: browser },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    // Whole lines, each marked with its browser.
    for (const stream of [child.stdout, child.stderr]) {
      let rest = '';
      stream.setEncoding('utf8');
      stream.on('data', (data) => {
        const lines = (rest + data).split('\n');
        rest = lines.pop();
        for (const line of lines) process.stdout.write(`[${browser}] ${line}\n`);
      });
      stream.on('end', () => rest && process.stdout.write(`[${browser}] ${rest}\n`));
    }
    child.on('close', (code) => resolve(code));
  });
}

const codes = await Promise.all(browsers.map(run));
const failed = browsers.filter((_, i) => codes[i] !== 0);
if (failed.length) {
  console.log(`page tests failed in ${failed.join(' and ')}`);
  process.exit(1);
}
console.log(`page tests passed in ${browsers.join(' and ')}`);
