// The native program, whose output is what the module must give byte for byte.
// Its path comes from LONGHAND_BIN, by default the CI build's. The program
// draws with the program's repertoire.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export const LONGHAND_BIN = process.env.LONGHAND_BIN || fileURLToPath(new URL('../../build-ci/longhand', import.meta.url));

export function nativeBytes(args, input) {
  if (!existsSync(LONGHAND_BIN)) {
    throw new Error(`the native program ${LONGHAND_BIN} is missing: build it (cmake --workflow --preset ci) or set LONGHAND_BIN`);
  }
  const r = spawnSync(LONGHAND_BIN, args, { input, maxBuffer: 1 << 30 });
  if (r.error) throw r.error;
  if (r.status !== 0 || r.stderr.length !== 0) {
    throw new Error(`${LONGHAND_BIN} ${args.join(' ')} failed with status ${r.status}: ${r.stderr}`);
  }
  return r.stdout;
}

// Only the options given: the program's defaults are under test too.
export function optionArgs({ letterSpacing, tailLength } = {}) {
  return [
    ...(letterSpacing === undefined ? [] : ['-i', String(letterSpacing)]),
    ...(tailLength === undefined ? [] : ['-t', String(tailLength)]),
  ];
}

// `longhand -i L -t T message`: the message must be non-empty, hold no NUL and
// not start with '-', or the program would read it differently.
export function nativeMessage(message, options) {
  if (message === '' || message.startsWith('-') || message.includes('\0')) {
    throw new Error(`not a message the program takes as one: ${JSON.stringify(message)}`);
  }
  return nativeBytes([...optionArgs(options), message], Buffer.alloc(0)).toString('latin1');
}

// `longhand -i L -t T` with `input` (a string, as UTF-8, or bytes) on standard input.
export function nativeInput(input, options) {
  return nativeBytes(optionArgs(options), typeof input === 'string' ? Buffer.from(input, 'utf8') : input).toString('latin1');
}
