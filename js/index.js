// longhand: text in joined-up handwriting drawn with ASCII characters.
//
// The renderer is the program's own C++ core compiled to WebAssembly; the
// module's bytes are embedded in longhand-wasm.js, made by the build. It is
// compiled synchronously while this module loads, so nothing is awaited:
// render and the rest are ready as soon as the import is.

import embedded, { size as moduleSize, version } from './longhand-wasm.js';
import { instantiate } from './inflate.js';

export { version };
export const MAX_SETTING = 2147483647;
export const MAX_CHUNK = 254;

// What the module's longhand_render returns.
const OK = 0;
const OUT_OF_MEMORY = 1;
// Its layouts.
const MESSAGE = 0;
const INPUT = 1;
// The module's numbers for the settings it checks, in its order, with their
// defaults; the repertoire follows them.
const NUMBERS = [['letterSpacing', 1], ['tailLength', 1], ['width', 0], ['outputLimit', 0]];
const REPERTOIRE = NUMBERS.length;
// The errors for the names the module gives a failed render.
const ERRORS = {
  OUT_OF_MEMORY: [Error, 'ERR_LONGHAND_OUT_OF_MEMORY'],
  OUT_OF_RANGE: [RangeError, 'ERR_OUT_OF_RANGE'],
  OUTPUT_LIMIT: [RangeError, 'ERR_LONGHAND_OUTPUT_LIMIT', 'limit', 'outputLimit'],
  WIDTH_TOO_SMALL: [RangeError, 'ERR_LONGHAND_WIDTH_TOO_SMALL', 'width', 'width'],
};

const wasm = instantiate(embedded, moduleSize);

const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8');

// The engine's own accessors: a subclass cannot override them to point the
// copy at other bytes, and they read views from any realm.
const getter = (proto, name) => Object.getOwnPropertyDescriptor(proto, name).get;
const TYPED = Object.getPrototypeOf(Uint8Array.prototype);
const typedView = [getter(TYPED, 'buffer'), getter(TYPED, 'byteOffset'), getter(TYPED, 'byteLength')];
const dataView = [getter(DataView.prototype, 'buffer'), getter(DataView.prototype, 'byteOffset'), getter(DataView.prototype, 'byteLength')];
const isTyped = (view) => getter(TYPED, Symbol.toStringTag).call(view) !== undefined;

function error(Class, code, message, extra) {
  return Object.assign(new Class(`longhand: ${message}`), { code }, extra);
}

// A value as it would be written in the code that passed it.
function written(value) {
  if (typeof value === 'string') return JSON.stringify(value);
  if (typeof value === 'bigint') return `${value}n`;
  if (typeof value === 'number') return Object.is(value, -0) ? '-0' : String(value);
  if (typeof value === 'symbol') return value.toString();
  if (value === null || value === undefined || typeof value === 'boolean') return String(value);
  if (Array.isArray(value)) return 'an array';
  return typeof value === 'function' ? 'a function' : 'an object';
}

// What the module made last, as a string.
function madeText() {
  const length = wasm.longhand_made_size() >>> 0;
  return decoder.decode(new Uint8Array(wasm.memory.buffer, wasm.longhand_made() >>> 0, length));
}

// The module's message for a value the setting (its number) does not take.
function refused(which, value) {
  const shown = written(value);
  const status = wasm.longhand_refusal(which, write(shown));
  if (status !== OK) throw outOfMemory();
  const option = which === REPERTOIRE ? 'repertoire' : NUMBERS[which][0];
  return error(RangeError, 'ERR_OUT_OF_RANGE', madeText(), { option });
}

function number(value, which) {
  if (typeof value !== 'number' || wasm.longhand_check(which, value) !== OK) throw refused(which, value);
  return value;
}

// The names the module has taken as repertoires, and its number for each: a
// name is asked about once, since copying it in costs more than the render
// of a short text.
const repertoires = new Map();

function repertoireOf(value, bytes) {
  if (value === undefined) return bytes ? 0 : 1;
  if (typeof value !== 'string') throw refused(REPERTOIRE, value);
  let r = repertoires.get(value);
  if (r === undefined) {
    r = wasm.longhand_repertoire(write(value));
    if (r < 0) throw refused(REPERTOIRE, value);
    repertoires.set(value, r);
  }
  return r;
}

// The options as the module takes them, each checked by the module.
function settings(options, bytes) {
  if (options === undefined || options === null) options = {};
  if (typeof options !== 'object') {
    throw error(TypeError, 'ERR_INVALID_ARG_TYPE', `the options must be an object, null or undefined, not ${written(options)}`);
  }
  const { repertoire } = options;
  const values = NUMBERS.map(([name]) => options[name]);
  const s = { repertoire: repertoireOf(repertoire, bytes) };
  for (let which = 0; which < NUMBERS.length; which++) {
    const [name, fallback] = NUMBERS[which];
    s[name] = values[which] === undefined ? fallback : number(values[which], which);
  }
  return s;
}

// The message the module has for an out of memory that needs no text, read
// once: with memory gone, asking again could fail too.
const OUT_OF_MEMORY_MESSAGE = wasm.longhand_explain(OUT_OF_MEMORY) === OK ? madeText().replace(/^\S+ /, '') : 'out of memory';

function outOfMemory(cause) {
  return error(Error, 'ERR_LONGHAND_OUT_OF_MEMORY', OUT_OF_MEMORY_MESSAGE, { cause });
}

// The error for a failed render, from what the module made of it: the
// error's name, a space and the core's message.
function failure(status, s) {
  const said = madeText();
  const space = said.indexOf(' ');
  const found = space > 0 && ERRORS[said.slice(0, space)];
  if (!found) throw outOfMemory();
  const [Class, code, property, option] = found;
  return error(Class, code, said.slice(space + 1), property ? { [property]: s[option] } : {});
}

// Room for `size` bytes at the input buffer, whose bytes are kept.
function input(size) {
  if (size > 0xffffffff) throw outOfMemory();
  const at = wasm.longhand_input(size) >>> 0;
  if (at === 0) throw outOfMemory();
  return at;
}

// Copies the text into the module's input buffer and returns its size in bytes.
function write(text) {
  if (typeof text !== 'string') {
    const [buffer, offset, length] = (isTyped(text) ? typedView : dataView).map((get) => get.call(text));
    const at = input(length);
    if (length > 0) new Uint8Array(wasm.memory.buffer, at, length).set(new Uint8Array(buffer, offset, length));
    return length;
  }
  // Room for the text as if it were ASCII first; the rest is encoded after the
  // buffer has grown, at most three bytes per remaining UTF-16 unit.
  let read = 0;
  let done = 0;
  let capacity = text.length;
  for (;;) {
    const at = input(capacity);
    const rest = read === 0 ? text : text.slice(read);
    const r = encoder.encodeInto(rest, new Uint8Array(wasm.memory.buffer, at + done, capacity - done));
    read += r.read;
    done += r.written;
    if (read === text.length) return done;
    capacity = done + (text.length - read) * 3;
  }
}

// The text checked and in the module's input buffer, and the options checked;
// the options first, so that a bad one is reported whatever the text.
function prepare(text, options) {
  const bytes = typeof text !== 'string';
  if (bytes && !ArrayBuffer.isView(text)) {
    throw error(TypeError, 'ERR_INVALID_ARG_TYPE', `the text must be a string or bytes (a Uint8Array or another ArrayBuffer view), not ${written(text)}`);
  }
  const s = settings(options, bytes);
  return [s, write(text)];
}

function run(text, options, layout) {
  const [s, size] = prepare(text, options);
  const status = wasm.longhand_render(size, s.letterSpacing, s.tailLength, s.repertoire, s.width, s.outputLimit, layout);
  if (status !== OK) throw failure(status, s);
}

function output() {
  const length = wasm.longhand_output_size() >>> 0;
  try {
    return decoder.decode(new Uint8Array(wasm.memory.buffer, wasm.longhand_output() >>> 0, length));
  } catch (cause) {
    throw outOfMemory(cause);
  }
}

// What `longhand "text"` prints: one block of six rows, each ending in "\n".
export function render(text, options) {
  run(text, options, MESSAGE);
  return output();
}

// What `longhand` prints with the text on its standard input: one block per
// chunk, a chunk ending after a newline or after MAX_CHUNK bytes.
export function renderInput(text, options) {
  run(text, options, INPUT);
  return output();
}

// The characters of the text that have no glyph, each once, in the order of
// their first appearance. Only the repertoire decides which those are: the
// other options are checked, and have no say.
export function missingCharacters(text, options) {
  const [s, size] = prepare(text, options);
  const status = wasm.longhand_find_missing(size, s.repertoire);
  if (status !== OK) throw failure(status, s);
  const n = wasm.longhand_missing_size() >>> 0;
  const at = wasm.longhand_missing() >>> 0;
  return Array.from(new Uint32Array(wasm.memory.buffer, at, n), (c) => String.fromCodePoint(c));
}

// Bytes of WebAssembly memory the renderer holds. It grows to fit the largest
// text rendered so far and never shrinks; memory freed inside is reused.
export function memorySize() {
  return wasm.memory.buffer.byteLength;
}

// Text after the text in the module's input buffer, which keeps what was
// written before it; returns the size of each piece, the text's first.
function writeAll(pieces) {
  const sizes = [write(pieces[0])];
  let end = sizes[0];
  for (const piece of pieces.slice(1)) {
    const bytes = encoder.encode(piece);
    const at = input(end + bytes.length);
    new Uint8Array(wasm.memory.buffer, at + end, bytes.length).set(bytes);
    sizes.push(bytes.length);
    end += bytes.length;
  }
  return sizes;
}

function made(status, what) {
  if (status === OUT_OF_MEMORY) throw outOfMemory();
  if (status !== OK) throw what();
  return madeText();
}

function rowsText(rows) {
  if (typeof rows !== 'string') {
    throw error(TypeError, 'ERR_INVALID_ARG_TYPE', `the rows must be a string, not ${written(rows)}`);
  }
  return rows;
}

function styleName(style) {
  if (typeof style !== 'string') throw badStyle(style);
  return style;
}

function badStyle(style) {
  return error(RangeError, 'ERR_OUT_OF_RANGE', `style must be "none" or one of ${COMMENT_STYLES}, or its word, not ${written(style)}`);
}
const COMMENT_STYLES = '"#", "//", "--", ";", "/*", "<!--"';

// Rows (as render gives them) as a comment: each row prefixed, or the whole
// wrapped, trailing spaces trimmed. `style` is a comment's marker ("#", "//",
// "--", ";", "/*", "<!--"), its word ("hash", "slash", "dash", "semicolon",
// "block", "markup") or "none", which gives the rows as they are.
export function comment(rows, style) {
  const [size, nameSize] = writeAll([rowsText(rows), styleName(style)]);
  return made(wasm.longhand_comment(size, nameSize), () => badStyle(style));
}

// Why the rows would not stay a comment in the style (a row that would end
// the comment, or one that C and C++ would carry on), or '' when they would.
export function commentHazard(rows, style) {
  const [size, nameSize] = writeAll([rowsText(rows), styleName(style)]);
  return made(wasm.longhand_comment_hazard(size, nameSize), () => badStyle(style));
}

// An SVG picture of the rows: one cell per byte, one <text> per row. `ink`
// and `background` are colours ("#rgb", "#rrggbb" and the like, or a name);
// a background of null or '' is none, a transparent picture.
export function svg(rows, { ink = '#1f1d1a', background = '#fdfcf8' } = {}) {
  const colour = (value, name, none) => {
    if ((none && (value === null || value === '')) || typeof value === 'string') return value ?? '';
    throw error(RangeError, 'ERR_OUT_OF_RANGE', `${name} must be a colour, not ${written(value)}`);
  };
  const pieces = [rowsText(rows), colour(ink, 'ink', false), colour(background, 'background', true)];
  const [size, inkSize, backgroundSize] = writeAll(pieces);
  return made(wasm.longhand_svg(size, inkSize, backgroundSize), () => error(RangeError, 'ERR_OUT_OF_RANGE',
    `the colours must be "#" and 3, 4, 6 or 8 hexadecimal digits, or a name of letters, not ${written(pieces[1])} and ${written(pieces[2])}`));
}

// `import longhand from 'longhand'`: the same functions and values, on one object.
export default Object.freeze({
  render, renderInput, missingCharacters, comment, commentHazard, svg, memorySize, version, MAX_SETTING, MAX_CHUNK,
});
