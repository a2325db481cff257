// The package's longhand-text bin against the native longhand-text: the same
// bytes on standard output and standard error, and the same exit status, for
// a table of invocations; the bin as npm installs it; the terminal's width
// from a pseudo-terminal.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import {
  existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { PACKAGE } from './package.js';

const NATIVE = process.env.LONGHAND_TEXT_BIN || fileURLToPath(new URL('../../build-ci/longhand-text', import.meta.url));
const BIN = join(PACKAGE, 'bin', 'longhand-text.js');
if (!existsSync(NATIVE)) {
  throw new Error(`the native command ${NATIVE} is missing: build it (cmake --workflow --preset ci) or set LONGHAND_TEXT_BIN`);
}

const paragraph = 'Dès que José eut payé 101 €, il écrivit: «Très bien!» Ça coûte 5,50 — à 10:30. '.repeat(4);

// Arguments, standard input and environment; none of them reads a terminal.
const INVOCATIONS = [
  { args: ['Hello'] },
  { args: ['Joined-up handwriting, in ASCII.'] },
  { args: ['-w', '40', 'Joined-up', 'handwriting,', 'in', 'ASCII.'] },
  { args: ['-c', '-w', '60', 'José Müller, Room 101'] },
  { args: ['-r', '--width=70', 'Call 555-1234 by 10:30'] },
  { args: ['-cw40', 'Hello', 'there'] },
  { args: ['-w40', 'Hi'] },
  { args: ['--wid=30', 'shortened', 'long', 'options'] },
  { args: ['--le', 'Hi'] },
  { args: ['-i', '3', '-t', '5', 'spaced'] },
  { args: ['-w', '0', 'not wrapped at all, however long the line may be'] },
  { args: [], input: 'one\ntwo three\n\nfour\n' },
  { args: ['-p', '-w', '50'], input: 'one line\njoined to the next\n\na new paragraph\n' },
  { args: ['-'], input: paragraph },
  { args: [], input: paragraph, env: { COLUMNS: '100' } },
  { args: [], input: 'abc def ghi', env: { COLUMNS: '0' } },
  { args: [], input: 'abc def ghi', env: { COLUMNS: 'wide' } },
  { args: ['--program'], input: 'a\tb José\n' },
  { args: [], input: 'tab\tgap' },
  { args: ['--', '-x', '--width'] },
  { args: ['a 😀 b ☃'] },
  { args: ['--missing=error', 'a 😀 b'] },
  { args: ['--missing=ignore', 'a 😀 b'] },
  { args: [], input: Buffer.from('x\xff\xfe y\u0000z', 'latin1') },
  { args: ['--comment=#', 'Hi'] },
  { args: ['--comment=//', '-t', '0', 'X'] },
  { args: ['--comment=/*', 'X'] },
  { args: ['--comment=<!--', 'Hi'] },
  { args: ['--comment=perl', 'X'] },
  { args: ['--format=svg', '--ink=red', '--background=none', 'Hi'] },
  { args: ['--format=svg', 'a <b> & c'] },
  { args: ['--format=pdf', 'Hi'] },
  { args: ['--ink=url(x)', '--format=svg', 'Hi'] },
  { args: ['-i', '2147483647', 'ab'] },
  { args: ['--limit=1000', '-t', '5000', 'ab'] },
  { args: ['--limit=0', 'ab'] },
  { args: ['-w', '1', 'Wide'] },
  { args: ['-w', '2147483647', 'Hi'] },
  { args: ['-w', '2147483648', 'Hi'] },
  { args: ['-w', '-3', 'x'] },
  { args: ['--width=abc', 'x'] },
  { args: ['-w'] },
  { args: ['--width'] },
  { args: ['--left=3', 'x'] },
  { args: ['-Z', 'x'] },
  { args: ['--frob', 'x'] },
  { args: ['--help'] },
  { args: ['-h', 'ignored'] },
  { args: ['--version'] },
];

function runBoth({ args, input = '', env = {} }) {
  const options = { input, maxBuffer: 1 << 28, env: { PATH: process.env.PATH, ...env } };
  const native = spawnSync(NATIVE, args, options);
  const bin = spawnSync(process.execPath, [BIN, ...args], options);
  return { native, bin };
}

test('each invocation gives the native command\'s output, messages and exit status', () => {
  for (const c of INVOCATIONS) {
    const { native, bin } = runBoth(c);
    const name = `${JSON.stringify(c.args)}${c.env ? ` ${JSON.stringify(c.env)}` : ''}`;
    assert.equal(bin.status, native.status, `${name}: exit status`);
    assert.equal(bin.stderr.toString('latin1'), native.stderr.toString('latin1'), `${name}: standard error`);
    assert.ok(bin.stdout.equals(native.stdout), `${name}: standard output`);
  }
  // The table reaches every exit status and both streams.
  const statuses = new Set(INVOCATIONS.map((c) => runBoth(c).native.status));
  assert.deepEqual([...statuses].sort(), [0, 1, 2]);
});

test('standard output thrown away, to a parent\'s /dev/null, is no error', () => {
  for (const command of [[NATIVE, 'Hello'], [process.execPath, BIN, 'Hello']]) {
    const r = spawnSync(command[0], command.slice(1), { stdio: ['ignore', 'ignore', 'pipe'], encoding: 'latin1' });
    assert.equal(r.status, 0, command.join(' '));
    assert.equal(r.stderr, '', command.join(' '));
  }
});

test('a write error is said on standard error with status 1, as natively', () => {
  const full = { stdio: ['ignore', 'pipe', 'pipe'] };
  for (const command of [[NATIVE, 'Hello'], [process.execPath, BIN, 'Hello']]) {
    const r = spawnSync('sh', ['-c', '"$@" > /dev/full', 'sh', ...command], { ...full, encoding: 'latin1' });
    assert.equal(r.status, 1, command.join(' '));
    assert.equal(r.stderr, 'longhand-text: write error: No space left on device\n', command.join(' '));
  }
});

test('in a terminal, the width is the terminal\'s, ahead of COLUMNS', () => {
  // script(1) gives the command a pseudo-terminal of the size stty sets.
  const inTerminal = (command) => execFileSync('script', ['-qec', `stty cols 44 rows 50; COLUMNS=120 ${command} 'Joined-up handwriting, in ASCII.'`, '/dev/null'],
    { encoding: 'latin1', stdio: ['ignore', 'pipe', 'pipe'] }).replace(/\r\n/g, '\n');
  const native = inTerminal(NATIVE);
  const bin = inTerminal(`${process.execPath} ${BIN}`);
  assert.equal(bin, native);
  const rows = native.split('\n').filter((r) => r !== '');
  assert.ok(rows.length >= 12 && rows.every((r) => r.length <= 44), native);
});

test('in a terminal that reports width 0, the width is COLUMNS, else 80, as natively', () => {
  const text = 'Joined-up handwriting, in ASCII, in a terminal of its own width.';
  for (const [columns, width] of [['COLUMNS=40 ', 40], ['', 80]]) {
    const inTerminal = (command) => execFileSync('script', ['-qec', `stty cols 0 rows 50; ${columns}${command} '${text}'`, '/dev/null'],
      { encoding: 'latin1', stdio: ['ignore', 'pipe', 'pipe'], env: { PATH: process.env.PATH } }).replace(/\r\n/g, '\n');
    const native = inTerminal(NATIVE);
    assert.equal(inTerminal(`${process.execPath} ${BIN}`), native, columns || 'no COLUMNS');
    const rows = native.split('\n').filter((r) => r !== '');
    // Wrapped at that width: narrower than the one line the text would be.
    assert.ok(rows.length >= 12 && rows.every((r) => r.length <= width) && rows.some((r) => r.length > width - 20), native);
  }
});

test('a line of 100 MiB on standard input, with a width, goes through in flat memory', () => {
  // The peak resident memory of the bin for one word, and for 100 MiB of
  // words on one line, fed through a pipe and thrown away.
  const peak = (count) => {
    const code = [
      'import resource, subprocess, sys',
      'p = subprocess.Popen(sys.argv[2:], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)',
      'chunk = b"word " * 13108',
      'for _ in range(int(sys.argv[1])):',
      '    p.stdin.write(chunk if int(sys.argv[1]) > 1 else b"word ")',
      'p.stdin.close()',
      'print(p.wait(), resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)',
    ].join('\n');
    const out = execFileSync('python3', ['-c', code, String(count), process.execPath, BIN, '-w', '80'], { encoding: 'utf8' });
    const [status, kib] = out.trim().split(' ').map(Number);
    assert.equal(status, 0);
    return kib;
  };
  const small = peak(1);
  const big = peak(1600);
  assert.ok(big - small < 32 * 1024, `${small} KiB for one word, ${big} KiB for 100 MiB`);
});

let dir;
before(() => { dir = mkdtempSync(join(tmpdir(), 'longhand-bin-')); });
after(() => rmSync(dir, { recursive: true, force: true }));

test('npm installs the bin as longhand-text, and it runs from node_modules/.bin', () => {
  const npm = (args, cwd) => execFileSync('npm', [...args, '--no-audit', '--no-fund', '--no-update-notifier'], { cwd, encoding: 'utf8' });
  const [packed] = JSON.parse(npm(['pack', '--json', '--pack-destination', dir], PACKAGE));
  const app = join(dir, 'app');
  mkdirSync(app);
  writeFileSync(join(app, 'package.json'), JSON.stringify({ name: 'app', private: true }));
  npm(['install', '--offline', join(dir, packed.filename)], app);
  const installed = spawnSync(join(app, 'node_modules', '.bin', 'longhand-text'), ['-w', '50', 'Hello, world'], { encoding: 'latin1' });
  const native = spawnSync(NATIVE, ['-w', '50', 'Hello, world'], { encoding: 'latin1' });
  assert.equal(installed.status, 0, installed.stderr);
  assert.equal(installed.stdout, native.stdout);
});

test('the shared table of invocations passes with the bin as the command', () => {
  const root = fileURLToPath(new URL('../..', import.meta.url));
  const tool = (variable, path) => process.env[variable] || join(root, path);
  const longhand = tool('LONGHAND_BIN', 'build-ci/longhand');
  const lettering = tool('LONGHAND_LETTERING', 'build-ci/tests/lettering');
  const r = spawnSync('python3', [join(root, 'tests', 'run_invocations.py'), '--table', join(root, 'tests', 'invocations.json'),
    '--longhand', longhand, '--lettering', lettering, '--', process.execPath, BIN], { encoding: 'utf8' });
  // All but one: Node.js opens /dev/null on a standard output closed when it
  // starts, so the bin writes where the native command meets a closed
  // descriptor; no script can tell that /dev/null from one given on purpose.
  const said = r.stdout + r.stderr;
  assert.deepEqual([...said.matchAll(/^FAIL (.*?): /gm)].map((m) => m[1]), ['a closed standard output'], said);
  const [, passed, total] = /^(\d+) of (\d+) invocations passed$/m.exec(said);
  assert.equal(Number(passed), Number(total) - 1, said);
  assert.ok(Number(total) > 50, said);
});

test('the package README\'s command lines give what the native command gives', () => {
  const readme = readFileSync(join(PACKAGE, 'README.md'), 'utf8');
  const [, block] = /## The `longhand-text` command[\s\S]*?\n```sh\n([\s\S]*?)\n```\n/.exec(readme);
  const lines = block.split('\n');
  assert.ok(lines.length >= 3);
  for (const line of lines) {
    const as = (command) => spawnSync('sh', ['-c', line.replace(/(npx )?longhand-text/, command)], { encoding: 'latin1' });
    const native = as(NATIVE);
    const bin = as(`${process.execPath} ${BIN}`);
    assert.equal(native.status, 0, `${line}: ${native.stderr}`);
    assert.equal(bin.status, native.status, line);
    assert.equal(bin.stdout, native.stdout, line);
    assert.equal(bin.stderr, native.stderr, line);
  }
});
