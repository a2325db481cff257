// Decompresses raw DEFLATE data (RFC 1951) synchronously: the embedded module
// is compressed, and a browser only decompresses asynchronously, which would
// make importing the package wait. Bit by bit, as the format is defined: the
// data is a few kilobytes, read once.

// Base values and extra bits of the length codes 257..285 and the distance codes.
const LENGTH_BASE = [];
const LENGTH_EXTRA = [];
const DISTANCE_BASE = [];
const DISTANCE_EXTRA = [];
for (let i = 0, base = 3; i < 29; i++) {
  const extra = i < 8 ? 0 : (i >> 2) - 1;
  LENGTH_BASE.push(i === 28 ? 258 : base);
  LENGTH_EXTRA.push(i === 28 ? 0 : extra);
  base += 1 << extra;
}
for (let i = 0, base = 1; i < 30; i++) {
  const extra = i < 4 ? 0 : (i >> 1) - 1;
  DISTANCE_BASE.push(base);
  DISTANCE_EXTRA.push(extra);
  base += 1 << extra;
}
// The order in which a dynamic block gives the code length code lengths.
const ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

function broken() {
  return new Error('longhand: the embedded WebAssembly module is damaged');
}

// A canonical Huffman code from its code lengths: how many codes of each
// length, and the symbols in code order.
function code(lengths) {
  const count = new Uint16Array(16);
  const symbol = new Uint16Array(lengths.length);
  const offset = new Uint16Array(16);
  for (const n of lengths) count[n]++;
  count[0] = 0;
  for (let n = 1; n < 15; n++) offset[n + 1] = offset[n] + count[n];
  lengths.forEach((n, s) => {
    if (n !== 0) symbol[offset[n]++] = s;
  });
  return { count, symbol };
}

// `size` is the length of the decompressed data, known in advance.
export function inflate(data, size) {
  const out = new Uint8Array(size);
  let at = 0;
  let pos = 0;
  let buffer = 0;
  let held = 0;
  const bits = (n) => {
    while (held < n) {
      if (pos >= data.length) throw broken();
      buffer |= data[pos++] << held;
      held += 8;
    }
    const value = buffer & ((1 << n) - 1);
    buffer >>>= n;
    held -= n;
    return value;
  };
  const decode = ({ count, symbol }) => {
    let c = 0;
    let first = 0;
    let index = 0;
    for (let n = 1; n < 16; n++) {
      c |= bits(1);
      if (c - count[n] < first) return symbol[index + c - first];
      index += count[n];
      first = (first + count[n]) << 1;
      c <<= 1;
    }
    throw broken();
  };
  let last;
  do {
    last = bits(1);
    const type = bits(2);
    if (type === 0) {
      buffer = 0;
      held = 0;
      if (pos + 4 > data.length) throw broken();
      const n = data[pos] | (data[pos + 1] << 8);
      if ((n ^ (data[pos + 2] | (data[pos + 3] << 8))) !== 0xffff || pos + 4 + n > data.length || at + n > size) {
        throw broken();
      }
      out.set(data.subarray(pos + 4, pos + 4 + n), at);
      pos += 4 + n;
      at += n;
      continue;
    }
    let literals;
    let distances;
    if (type === 1) {
      const lengths = new Array(288).fill(8, 0, 144).fill(9, 144, 256).fill(7, 256, 280).fill(8, 280);
      literals = code(lengths);
      distances = code(new Array(30).fill(5));
    } else if (type === 2) {
      const nlen = bits(5) + 257;
      const ndist = bits(5) + 1;
      const ncode = bits(4) + 4;
      const order = new Array(19).fill(0);
      for (let i = 0; i < ncode; i++) order[ORDER[i]] = bits(3);
      const lengthCode = code(order);
      const lengths = [];
      while (lengths.length < nlen + ndist) {
        const s = decode(lengthCode);
        if (s < 16) {
          lengths.push(s);
        } else {
          if (s === 16 && lengths.length === 0) throw broken();
          const [value, repeat] =
            s === 16 ? [lengths[lengths.length - 1], 3 + bits(2)] : s === 17 ? [0, 3 + bits(3)] : [0, 11 + bits(7)];
          for (let i = 0; i < repeat; i++) lengths.push(value);
        }
      }
      if (lengths.length !== nlen + ndist) throw broken();
      literals = code(lengths.slice(0, nlen));
      distances = code(lengths.slice(nlen));
    } else {
      throw broken();
    }
    for (;;) {
      let s = decode(literals);
      if (s === 256) break;
      if (s < 256) {
        if (at >= size) throw broken();
        out[at++] = s;
        continue;
      }
      s -= 257;
      if (s >= 29) throw broken();
      const length = LENGTH_BASE[s] + bits(LENGTH_EXTRA[s]);
      const d = decode(distances);
      if (d >= 30) throw broken();
      const distance = DISTANCE_BASE[d] + bits(DISTANCE_EXTRA[d]);
      if (distance > at || at + length > size) throw broken();
      for (let i = 0; i < length; i++, at++) out[at] = out[at - distance];
    }
  } while (!last);
  if (at !== size) throw broken();
  return out;
}

// A WebAssembly module embedded as base64 of its raw DEFLATE bytes, as the
// package stages it, made ready: its exports, its constructors run.
export function instantiate(base64, size) {
  const binary = atob(base64);
  const packed = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) packed[i] = binary.charCodeAt(i);
  const wasm = new WebAssembly.Instance(new WebAssembly.Module(inflate(packed, size)), {}).exports;
  wasm.__wasm_call_ctors();
  return wasm;
}
