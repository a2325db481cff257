/** The largest letterSpacing, tailLength and width. */
export const MAX_SETTING: 2147483647;
/** Input mode's chunks are at most this many bytes, as the program reads them. */
export const MAX_CHUNK: 254;
/** The project's version, which is also the package's. */
export const version: string;

/**
 * Which characters have glyphs, and how the text is read: `'program'` draws
 * each byte by its low 7 bits, as the program does; `'full'` reads UTF-8.
 */
export type Repertoire = 'full' | 'program';

/**
 * How a text is drawn. `undefined` means the default; anything else out of
 * range throws a RangeError with code `'ERR_OUT_OF_RANGE'` naming the option.
 */
export interface Options {
  /** Extra columns between consecutive letters (the program's `-i`): an integer from 0 to MAX_SETTING. Default 1. */
  letterSpacing?: number | undefined;
  /** Length of the `_` tail that ends each word (the program's `-t`): an integer from 0 to MAX_SETTING. Default 1. */
  tailLength?: number | undefined;
  /** Default `'full'` for a string and `'program'` for bytes. */
  repertoire?: Repertoire | undefined;
  /** The widest a row may be: an integer from 0 to MAX_SETTING, 0 (the default) for no wrapping. */
  width?: number | undefined;
  /** The most bytes the output may take: a positive safe integer, or undefined (the default) for no limit. */
  outputLimit?: number | undefined;
}

/** A string, drawn as UTF-8, or bytes: the bytes in view of any ArrayBuffer view (a Uint8Array, a Buffer, a DataView...). */
export type Text = string | ArrayBufferView;

/** The codes of the errors thrown, on their `code` property. */
export type ErrorCode =
  | 'ERR_INVALID_ARG_TYPE'
  | 'ERR_OUT_OF_RANGE'
  | 'ERR_LONGHAND_OUTPUT_LIMIT'
  | 'ERR_LONGHAND_WIDTH_TOO_SMALL'
  | 'ERR_LONGHAND_OUT_OF_MEMORY';

/** A TypeError: the text is neither a string nor an ArrayBuffer view, or the options are not an object, null or undefined. */
export interface InvalidArgumentTypeError extends TypeError {
  code: 'ERR_INVALID_ARG_TYPE';
}
/** A RangeError: an option's value is outside what it takes (whatever its type); the message names it and shows the value. */
export interface OutOfRangeError extends RangeError {
  code: 'ERR_OUT_OF_RANGE';
  /** The option refused, when the error is about one of the options ('letterSpacing', 'width', 'repertoire'...). */
  option?: string;
}
/** A RangeError: the output would take more than `limit` (options.outputLimit) bytes. */
export interface OutputLimitError extends RangeError {
  code: 'ERR_LONGHAND_OUTPUT_LIMIT';
  limit: number;
}
/** A RangeError: a character of the text is wider than `width` (options.width). */
export interface WidthTooSmallError extends RangeError {
  code: 'ERR_LONGHAND_WIDTH_TOO_SMALL';
  width: number;
}
/** An Error: the output or the text does not fit in the module's memory (2 GiB) or in a string. */
export interface OutOfMemoryError extends Error {
  code: 'ERR_LONGHAND_OUT_OF_MEMORY';
}
export type LonghandError =
  | InvalidArgumentTypeError
  | OutOfRangeError
  | OutputLimitError
  | WidthTooSmallError
  | OutOfMemoryError;

/**
 * What `longhand "text"` prints: one block of six rows, each ending in "\n"
 * (with a width, one block per line or per part of a line). An empty text
 * gives six empty rows.
 *
 * @throws {InvalidArgumentTypeError} `'ERR_INVALID_ARG_TYPE'`
 * @throws {OutOfRangeError} `'ERR_OUT_OF_RANGE'`
 * @throws {OutputLimitError} `'ERR_LONGHAND_OUTPUT_LIMIT'`
 * @throws {WidthTooSmallError} `'ERR_LONGHAND_WIDTH_TOO_SMALL'`
 * @throws {OutOfMemoryError} `'ERR_LONGHAND_OUT_OF_MEMORY'`
 */
export function render(text: Text, options?: Options | null): string;

/**
 * What `longhand` prints with the text on its standard input: one block per
 * chunk, a chunk ending after a newline or after MAX_CHUNK bytes. An empty
 * text gives "". Throws as render does.
 */
export function renderInput(text: Text, options?: Options | null): string;

/**
 * The characters of the text that have no glyph in the repertoire, each once,
 * in the order of their first appearance: one code point per string. Controls
 * such as newline and tab are not listed. Only the repertoire decides which
 * characters those are: the other options are checked as render checks them
 * but take no part, so no width, tail or limit makes the query fail.
 */
export function missingCharacters(text: Text, options?: Options | null): string[];

/** Bytes of WebAssembly memory the renderer holds; it never shrinks, and memory freed inside is reused. */
export function memorySize(): number;

/** A comment style: its marker, its word, or `'none'` for the rows as they are. */
export type CommentStyle =
  | '#' | '//' | '--' | ';' | '/*' | '<!--'
  | 'hash' | 'slash' | 'dash' | 'semicolon' | 'block' | 'markup' | 'none';

/**
 * Rows, as render gives them, as a comment: each row prefixed (`# `, `// `,
 * `-- `, `; `), or the whole wrapped in a block or markup comment, with
 * trailing spaces trimmed. `''` stays `''`.
 *
 * @throws {OutOfRangeError} `'ERR_OUT_OF_RANGE'` for any other style
 */
export function comment(rows: string, style: CommentStyle): string;

/**
 * Why the rows would not stay a comment in the style (a row that would end
 * the comment, or a `//` row that C and C++ would carry on to the next line),
 * as a sentence; `''` when they would.
 */
export function commentHazard(rows: string, style: CommentStyle): string;

/** The colours of an SVG picture: `#` and 3, 4, 6 or 8 hexadecimal digits, or a name of letters. */
export interface PictureColours {
  /** The letters' colour. Default `'#1f1d1a'`. */
  ink?: string | undefined;
  /** The fill behind them; `null` or `''` for none. Default `'#fdfcf8'`. */
  background?: string | null | undefined;
}

/**
 * An SVG picture of the rows: one 10 by 18 cell per byte, one `<text>` per
 * row with its spaces kept.
 *
 * @throws {OutOfRangeError} `'ERR_OUT_OF_RANGE'` for a colour it cannot hold as written
 */
export function svg(rows: string, colours?: PictureColours): string;

/** Everything above on one object: `import longhand from 'longhand'`. */
declare const longhand: {
  readonly render: typeof render;
  readonly renderInput: typeof renderInput;
  readonly missingCharacters: typeof missingCharacters;
  readonly comment: typeof comment;
  readonly commentHazard: typeof commentHazard;
  readonly svg: typeof svg;
  readonly memorySize: typeof memorySize;
  readonly version: typeof version;
  readonly MAX_SETTING: typeof MAX_SETTING;
  readonly MAX_CHUNK: typeof MAX_CHUNK;
};
export default longhand;
