// longhand: text in joined-up handwriting drawn with ASCII characters.
//
// The renderer is the program's own C++ core compiled to WebAssembly; the
// module's bytes are embedded in longhand-wasm.js, made by the build. Once this
// module has been imported, render and renderInput are synchronous.

const MAX_SETTING = 2147483647;
// What the module's longhand_render returns.
const RESULT_OK = 0;
const RESULT_INVALID_SETTINGS = 2;

let embedded;
try {
  ({ default: embedded } = await import('./longhand-wasm.js'));
} catch (error) {
  throw new Error(
    'longhand: longhand-wasm.js, the embedded WebAssembly module, is missing or broken; ' +
      'build it with `cmake --workflow --preset wasm` in the source tree',
    { cause: error },
  );
}

// The module's bytes, gzip-compressed, in base64.
async function unpack(text) {
  const binary = atob(text);
  const packed = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) packed[i] = binary.charCodeAt(i);
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// Chromium refuses to compile a module of this size synchronously on a page's
// main thread, hence the asynchronous instantiation.
const { instance } = await WebAssembly.instantiate(await unpack(embedded), {});
const wasm = instance.exports;
wasm.__wasm_call_ctors();

const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8');

function describe(value) {
  if (typeof value === 'string') return JSON.stringify(value);
  if (typeof value === 'number' || typeof value === 'bigint' || typeof value === 'boolean' || value == null) {
    return String(value);
  }
  return `a value of type ${typeof value}`;
}

function setting(value, name) {
  if (typeof value !== 'number' || !Number.isInteger(value) || value < 0 || value > MAX_SETTING) {
    throw new RangeError(`longhand: ${name} must be an integer from 0 to ${MAX_SETTING}, not ${describe(value)}`);
  }
  return value;
}

function settings(options) {
  if (options === undefined || options === null) options = {};
  if (typeof options !== 'object') throw new TypeError('longhand: the options must be an object');
  const { letterSpacing = 1, tailLength = 1 } = options;
  return [setting(letterSpacing, 'letterSpacing'), setting(tailLength, 'tailLength')];
}

function out_of_memory() {
  return new Error('longhand: out of memory in the WebAssembly module (the text or the settings are too large)');
}

// Copies the text into the module's input buffer and returns its size in bytes.
function write_input(text) {
  if (text instanceof Uint8Array) {
    const at = wasm.longhand_input(text.length) >>> 0;
    if (at === 0) throw out_of_memory();
    new Uint8Array(wasm.memory.buffer, at, text.length).set(text);
    return text.length;
  }
  if (typeof text !== 'string') throw new TypeError('longhand: the text must be a string or a Uint8Array');
  // Room for the text as if it were ASCII first; the rest is encoded after the
  // buffer has grown, at most three bytes per remaining UTF-16 unit.
  let read = 0;
  let written = 0;
  let capacity = text.length;
  for (;;) {
    if (capacity > 0xffffffff) throw out_of_memory();
    const at = wasm.longhand_input(capacity) >>> 0;
    if (at === 0 && capacity > 0) throw out_of_memory();
    if (read === text.length) return written;
    const rest = read === 0 ? text : text.slice(read);
    const r = encoder.encodeInto(rest, new Uint8Array(wasm.memory.buffer, at + written, capacity - written));
    read += r.read;
    written += r.written;
    if (read === text.length) return written;
    capacity = written + (text.length - read) * 3;
  }
}

function run(text, options, chunked) {
  const [letterSpacing, tailLength] = settings(options);
  const size = write_input(text);
  const result = wasm.longhand_render(size, letterSpacing, tailLength, chunked);
  if (result === RESULT_INVALID_SETTINGS) throw new RangeError('longhand: invalid settings');
  if (result !== RESULT_OK) throw out_of_memory();
  const length = wasm.longhand_output_size() >>> 0;
  const rows = new Uint8Array(wasm.memory.buffer, wasm.longhand_output() >>> 0, length);
  try {
    return decoder.decode(rows);
  } catch (error) {
    throw new Error(`longhand: the output, ${length} bytes, is too large for a JavaScript string`, { cause: error });
  }
}

// What `longhand -i letterSpacing -t tailLength "text"` prints: one block of
// six rows, each ending in "\n". A string is encoded as UTF-8 first; a
// Uint8Array is rendered as the bytes it holds.
export function render(text, options) {
  return run(text, options, 0);
}

// What `longhand -i letterSpacing -t tailLength` prints with the text on its
// standard input: one block per chunk, a chunk ending after a newline or after
// 254 bytes. An empty text gives "".
export function renderInput(text, options) {
  return run(text, options, 1);
}

// Bytes of WebAssembly memory the renderer holds. It grows to fit the largest
// text rendered so far, is reused by every later call, and never shrinks.
export function memorySize() {
  return wasm.memory.buffer.byteLength;
}
