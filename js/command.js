// The longhand-text command for Node.js: the core's command engine compiled
// to WebAssembly (a module of its own, apart from the library's), with
// node:util's parseArgs splitting the command line. Every rule, message and
// exit status is the engine's; this file only parses, asks the terminal's
// width, and moves bytes.
import { closeSync, readSync, writeSync } from 'node:fs';
import { parseArgs } from 'node:util';

import embedded, { size as moduleSize } from './longhand-text-wasm.js';
import { instantiate } from './inflate.js';

const wasm = instantiate(embedded, moduleSize);

const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8');
const STDIN = 0;
const STDOUT = 1;
const STDERR = 2;
const CHUNK = 64 * 1024;

function outOfMemory() {
  writeAll(STDERR, encoder.encode('longhand-text: out of memory\n'));
  return 1;
}

// Puts the pieces, as bytes, one after another at the input buffer; returns
// their sizes, or null when memory ran out.
function put(...pieces) {
  const bytes = pieces.map((p) => (typeof p === 'string' ? encoder.encode(p) : p));
  const total = bytes.reduce((n, b) => n + b.length, 0);
  const at = wasm.longhand_input(total) >>> 0;
  if (at === 0) return null;
  let end = at;
  for (const b of bytes) {
    new Uint8Array(wasm.memory.buffer, end, b.length).set(b);
    end += b.length;
  }
  return bytes.map((b) => b.length);
}

const view = (at, size) => new Uint8Array(wasm.memory.buffer, at >>> 0, size >>> 0);

// The system's words for the errors a read or write meets, as strerror has them.
const SYSTEM_ERRORS = {
  EPIPE: 'Broken pipe',
  ENOSPC: 'No space left on device',
  EIO: 'Input/output error',
  EBADF: 'Bad file descriptor',
  EISDIR: 'Is a directory',
  EINVAL: 'Invalid argument',
  EFBIG: 'File too large',
  EDQUOT: 'Disk quota exceeded',
  EACCES: 'Permission denied',
};

// Writes every byte, waiting out a full non-blocking pipe.
function writeAll(fd, bytes) {
  let done = 0;
  while (done < bytes.length) {
    try {
      done += writeSync(fd, bytes, done, bytes.length - done);
    } catch (e) {
      if (e.code !== 'EAGAIN') throw e;
    }
  }
}

function fail(what, error) {
  const detail = SYSTEM_ERRORS[error.code] ?? error.message;
  const sizes = put(what, detail);
  if (sizes) wasm.longhand_command_fail(sizes[0], sizes[1]);
}

// What the engine has for standard output and standard error; false once
// writing failed (the failure said on standard error).
function passOn() {
  let wrote = true;
  try {
    writeAll(STDOUT, view(wasm.longhand_command_out(), wasm.longhand_command_out_size()));
  } catch (e) {
    wrote = false;
    writeAll(STDERR, view(wasm.longhand_command_err(), wasm.longhand_command_err_size()).slice());
    wasm.longhand_command_take();
    fail('write error', e);
  }
  writeAll(STDERR, view(wasm.longhand_command_err(), wasm.longhand_command_err_size()).slice());
  wasm.longhand_command_take();
  return wrote;
}

function made() {
  return view(wasm.longhand_made(), wasm.longhand_made_size()).slice();
}

// The engine's option table: name, letter and whether it takes a value.
function optionTable() {
  if (wasm.longhand_command_options() !== 0) return null;
  return decoder.decode(made()).trim().split('\n').map((line) => {
    const [name, letter, takesValue] = line.split(' ');
    return { name, letter: letter === '-' ? '' : letter, takesValue: takesValue === '1' };
  });
}

// Parses the arguments into the engine, as getopt_long does for the native
// command: options anywhere before "--", each usage error by the option as
// typed. False on a usage error.
function parse(args, table) {
  const options = Object.fromEntries(table.map((o) => [o.name, {
    type: o.takesValue ? 'string' : 'boolean', ...(o.letter ? { short: o.letter } : {}),
  }]));
  const byName = new Map(table.map((o) => [o.name, o]));
  // getopt_long takes the next argument as a value whatever it starts with;
  // parseArgs would not take "-3": such values are joined to their option.
  // A long option may be shortened to any prefix that names one option.
  const spelled = (a) => {
    const m = /^--([^=]+)(=.*)?$/s.exec(a);
    if (!m || byName.has(m[1])) return a;
    const matches = table.filter((o) => o.name.startsWith(m[1]));
    return matches.length === 1 ? `--${matches[0].name}${m[2] ?? ''}` : a;
  };
  const joined = [];
  for (let i = 0; i < args.length; i++) {
    const a = spelled(args[i]);
    if (a === '--') {
      joined.push(...args.slice(i));
      break;
    }
    const long = /^--([^=]+)$/.exec(a);
    const short = /^-([^-])$/.exec(a);
    const wanting = long ? byName.get(long[1]) : short ? table.find((o) => o.letter === short[1]) : undefined;
    if (wanting?.takesValue && i + 1 < args.length) {
      joined.push(long ? `${a}=${args[i + 1]}` : `${a}${args[i + 1]}`);
      i++;
    } else {
      joined.push(a);
    }
  }
  const { tokens } = parseArgs({ args: joined, options, strict: false, allowPositionals: true, tokens: true });
  const operands = [];
  for (const t of tokens) {
    if (t.kind === 'positional') {
      operands.push(t.value);
      continue;
    }
    if (t.kind !== 'option') continue;
    const known = byName.get(t.name);
    const usage = (kind) => {
      const sizes = put(t.rawName);
      if (sizes) wasm.longhand_command_usage(kind, sizes[0]);
      return false;
    };
    if (!known) return usage(0);
    if (known.takesValue && t.value === undefined) return usage(1);
    if (!known.takesValue && t.inlineValue) return usage(2);
    const sizes = put(known.name, known.takesValue ? t.value : '');
    if (!sizes) return false;
    if (wasm.longhand_command_option(sizes[0], sizes[1]) !== 1) return false;
  }
  for (const operand of operands) {
    const sizes = put(operand);
    if (sizes) wasm.longhand_command_operand(sizes[0]);
  }
  return wasm.longhand_command_stopped() === 0;
}

function feedAll(feed) {
  while (wasm.longhand_command_stopped() === 0) {
    const took = feed();
    if (!passOn()) return false;
    if (took === 0) return true;
  }
  return true;
}

// Runs the command: `args` without the program's name, `env` for COLUMNS.
// Returns the exit status.
export function main(args, env = {}) {
  if (wasm.longhand_command_new() !== 1) return outOfMemory();
  const table = optionTable();
  if (!table) return outOfMemory();
  if (!parse(args, table)) {
    passOn();
    return wasm.longhand_command_exit_status();
  }
  const wants = wasm.longhand_command_wants();
  if (wants !== 0) {
    if (wasm.longhand_command_text(wants === 1 ? 0 : 1) !== 0) return outOfMemory();
    try {
      writeAll(STDOUT, made());
      return 0;
    } catch (e) {
      fail('write error', e);
      passOn();
      return 1;
    }
  }
  const columns = process.stdout.isTTY ? process.stdout.columns || 0 : 0;
  const sizes = put(env.COLUMNS ?? '');
  if (!sizes) return outOfMemory();
  wasm.longhand_command_start(columns, sizes[0]);
  if (wasm.longhand_command_stopped() !== 0) {
    passOn();
    return wasm.longhand_command_exit_status();
  }
  if (wasm.longhand_command_reads_standard_input() === 0) {
    let from = 0;
    const total = wasm.longhand_command_operand_size();
    const ok = feedAll(() => {
      if (from >= total) return 0;
      const took = wasm.longhand_command_feed_operands(from);
      from += took;
      return took || (from < total ? 0 : 0);
    });
    if (!ok) return 1;
  } else {
    const buffer = new Uint8Array(CHUNK);
    for (;;) {
      if (wasm.longhand_command_stopped() !== 0) break;
      let got;
      try {
        got = readSync(STDIN, buffer, 0, CHUNK, null);
      } catch (e) {
        if (e.code === 'EAGAIN') continue;
        if (e.code === 'EOF') break;
        passOn();
        fail('read error', e);
        passOn();
        return 1;
      }
      if (got === 0) break;
      let rest = buffer.subarray(0, got);
      while (rest.length > 0 && wasm.longhand_command_stopped() === 0) {
        const at = put(rest);
        if (!at) return outOfMemory();
        const took = wasm.longhand_command_feed(rest.length);
        rest = rest.subarray(took);
        if (!passOn()) return 1;
      }
    }
  }
  if (wasm.longhand_command_stopped() === 0) wasm.longhand_command_finish();
  if (!passOn()) return 1;
  // A standard output that was closed when Node.js started is /dev/null by
  // now, opened by Node.js itself: the native command's "Bad file
  // descriptor" cannot be told from output thrown away on purpose.
  try {
    closeSync(STDOUT);
  } catch (e) {
    fail('write error', e);
    passOn();
    return 1;
  }
  return wasm.longhand_command_exit_status();
}
