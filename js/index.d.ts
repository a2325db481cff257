/** How a text is drawn. Each value is an integer Number from 0 to 2147483647. */
export interface Options {
  /** Extra columns between consecutive letters (the program's `-i`). Default 1. */
  letterSpacing?: number;
  /** Length of the `_` tail that ends each word (the program's `-t`). Default 1. */
  tailLength?: number;
}

/**
 * What `longhand -i letterSpacing -t tailLength "text"` prints: one block of
 * six rows, each ending in "\n". A string is encoded as UTF-8 first; a
 * Uint8Array is drawn as the bytes it holds. An empty text gives six empty
 * rows. Throws a RangeError naming a bad option, and an Error when the
 * output would not fit in memory.
 */
export function render(text: string | Uint8Array, options?: Options): string;

/**
 * What `longhand -i letterSpacing -t tailLength` prints with the text on its
 * standard input: one block per chunk, a chunk ending after a newline or after
 * 254 bytes. An empty text gives "".
 */
export function renderInput(text: string | Uint8Array, options?: Options): string;

/** Bytes of WebAssembly memory the renderer holds: it grows to fit the largest text so far. */
export function memorySize(): number;
