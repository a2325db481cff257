// The longhand page: text and settings in, the native library's bytes out
// (the program's exactly, when drawn as the program). Everything here is
// presentation; the rows come from the js/ module.
import {
  MAX_CHUNK, MAX_SETTING, comment, commentHazard, missingCharacters, renderInput, svg,
} from '../build-wasm/package/index.js';

// Links longer than this are not written to the address: some servers,
// chat programs and older browsers cut or refuse longer ones.
const LINK_LIMIT = 8000;
// The most output the page shows, so that a huge tail or spacing cannot
// freeze the tab or exhaust its memory; the module refuses more.
const OUTPUT_LIMIT = 32 * 1024 * 1024;

// Pictures: one cell per output byte, drawn at twice the pixel density.
const CELL_WIDTH = 10;
const CELL_HEIGHT = 18;
const FONT_SIZE = 16;
const BASELINE = 14;
const PADDING = 10;
const PNG_SCALE = 2;
const CANVAS_SIDE_MAX = 32767;
const CANVAS_AREA_MAX = 268435456;
const FONT_FAMILY = '"DejaVu Sans Mono", ui-monospace, monospace';
const SCHEMES = {
  light: { background: '#fdfcf8', text: '#1f1d1a' },
  dark: { background: '#17191c', text: '#e8e6e1' },
};
// A transparent picture is drawn for the page it will sit on, whatever the
// scheme of this one: dark ink for a light background, light for a dark.
const BACKGROUNDS = {
  light: SCHEMES.light,
  dark: SCHEMES.dark,
  'transparent-dark': { background: null, text: SCHEMES.light.text },
  'transparent-light': { background: null, text: SCHEMES.dark.text },
};

const FIELD_NAMES = { spacing: 'Letter spacing', tail: 'Tail length', wrap: 'The wrap width' };
const $ = (id) => document.getElementById(id);
const ui = {
  text: $('text'),
  spacing: $('spacing'),
  tail: $('tail'),
  repertoire: $('repertoire'),
  wrap: $('wrap'),
  wrapColumns: $('wrap-columns'),
  wrapMessage: $('wrap-message'),
  missing: $('missing'),
  comment: $('comment'),
  background: $('background'),
  size: $('size'),
  output: $('output'),
  outputFrame: $('output-frame'),
  scrollHint: $('scroll-hint'),
  status: $('status'),
  renderMessage: $('render-message'),
  linkMessage: $('link-message'),
  commentMessage: $('comment-message'),
  copy: $('copy'),
};

// The last rendered rows as the library draws them, and as shown.
let rendered = '';
let shown = '';
let linkTimer = 0;
// The address as the page last read or wrote it: another one is a navigation
// whose hashchange is still to come, which a write must not undo.
let knownHash = location.hash;

// The last width chosen in the select itself.
let wrapBefore = 'fit';
// The columns the box held when the rows were last fitted to it.
let fittedColumns = 0;

// The wrap width as one field of the address: "fit" for the box's width, a
// number of columns, 0 for none. A choice the select offers is made there;
// any other whole number goes in the field beside it, under "Other…", and
// is checked as it is typed.
const wrapField = {
  get value() {
    return ui.wrap.value === 'other' ? ui.wrapColumns.value : ui.wrap.value;
  },
  set value(v) {
    const offered = v !== 'other' && [...ui.wrap.options].some((o) => o.value === v);
    ui.wrap.value = offered ? v : 'other';
    if (offered) wrapBefore = v;
    else ui.wrapColumns.value = v;
    showWrapColumns();
  },
  // What an address may hold: an offered choice, or a number of columns.
  accepts(v) {
    return (v !== 'other' && [...ui.wrap.options].some((o) => o.value === v)) || /^\d+$/.test(v);
  },
};

function showWrapColumns() {
  ui.wrapColumns.hidden = ui.wrap.value !== 'other';
}

// The fields the address holds, in its order, and their values as the page
// starts with them: a field the address leaves out takes its default.
const LINK_FIELDS = ['text', 'spacing', 'tail', 'repertoire', 'width', 'comment', 'background', 'size'];
const linkField = (name) => (name === 'width' ? wrapField : ui[name]);
const defaultOf = (field) => (field instanceof HTMLSelectElement
  ? ([...field.options].find((o) => o.defaultSelected) ?? field.options[0]).value
  : field.defaultValue);
const DEFAULTS = Object.fromEntries(LINK_FIELDS.map((name) => [name, defaultOf(name === 'width' ? ui.wrap : ui[name])]));

// A setting as typed, read as a number, or a message; the module checks
// the number.
function parseSetting(label, raw) {
  const s = raw.trim();
  if (s === '') return { error: `${label} is empty: enter a whole number from 0 to ${MAX_SETTING}.` };
  if (!/^-?\d+$/.test(s)) return { error: `${label} must be a whole number from 0 to ${MAX_SETTING}, not “${s}”.` };
  return { value: Number(s) };
}

// The columns to wrap at, 0 for none, or a message.
function parseWrap() {
  if (ui.wrap.value === 'fit') return { value: boxColumns(), fit: true };
  if (ui.wrap.value !== 'other') return { value: Number(ui.wrap.value) };
  return parseSetting(FIELD_NAMES.wrap, ui.wrapColumns.value);
}

// The module's option for each field.
const FIELD_OPTIONS = { spacing: 'letterSpacing', tail: 'tailLength', wrap: 'width' };

// A sentence from the module's message: the field's name where the message
// names the option, and a full stop.
function sentence(field, e) {
  const named = `longhand: ${e.option}`;
  const rest = e.message.startsWith(named) ? e.message.slice(named.length) : `: ${e.message}`;
  return `${FIELD_NAMES[field]}${rest}.`;
}

// The module's refusals of the fields' numbers, as messages by field. It
// stops at the first bad option, so each is asked about without the last.
function refusals(values) {
  const errors = {};
  const options = Object.fromEntries(Object.entries(values).map(([field, value]) => [FIELD_OPTIONS[field], value]));
  for (;;) {
    try {
      missingCharacters('', options);
      return errors;
    } catch (e) {
      const field = Object.keys(FIELD_OPTIONS).find((f) => FIELD_OPTIONS[f] === e.option);
      if (e.code !== 'ERR_OUT_OF_RANGE' || field === undefined) throw e;
      errors[field] = sentence(field, e);
      delete options[e.option];
    }
  }
}

// The core's message for a width too narrow, as a sentence.
function tooNarrow(e) {
  const message = e.message.replace(/^longhand: /, '');
  return `${message[0].toUpperCase()}${message.slice(1)}.`;
}

// A line of cells in the output's font, measured as laid out: fonts differ
// from machine to machine, and a cell is rarely a whole number of pixels.
const PROBE_CELLS = 100;
const probe = document.createElement('span');
probe.textContent = 'x'.repeat(PROBE_CELLS);
const probeBox = document.createElement('div');
probeBox.className = 'cell-probe';
probeBox.setAttribute('aria-hidden', 'true');
probeBox.append(probe);
ui.outputFrame.append(probeBox);

// How many columns the output box shows without scrolling, at the chosen
// size; 0 (no wrapping) while the box is not laid out.
function boxColumns() {
  const style = getComputedStyle(ui.output);
  for (const property of ['fontFamily', 'fontSize', 'fontWeight', 'fontStyle']) probe.style[property] = style[property];
  const cell = probe.getBoundingClientRect().width / PROBE_CELLS;
  const inner = ui.output.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  if (!(cell > 0) || !(inner > 0)) return 0;
  return Math.max(1, Math.floor(inner / cell + 1e-6));
}

function showMessage(input, message, error) {
  message.textContent = error || '';
  if (error) input.setAttribute('aria-invalid', 'true');
  else input.removeAttribute('aria-invalid');
}

function showFieldMessage(name, error) {
  showMessage(ui[name], $(`${name}-message`), error);
}

// The wrap control that holds the width: the field while "Other…" is chosen.
const wrapInput = () => (ui.wrap.value === 'other' ? ui.wrapColumns : ui.wrap);

function showWrapMessage(error) {
  const input = wrapInput();
  (input === ui.wrap ? ui.wrapColumns : ui.wrap).removeAttribute('aria-invalid');
  showMessage(input, ui.wrapMessage, error);
}

function setStatus(text) {
  ui.status.textContent = text;
}

function mebibytes(bytes) {
  return `${(bytes / 1048576).toLocaleString('en')} MiB (${bytes.toLocaleString('en')} bytes)`;
}

function update() {
  const parsed = { spacing: parseSetting(FIELD_NAMES.spacing, ui.spacing.value), tail: parseSetting(FIELD_NAMES.tail, ui.tail.value) };
  const wrap = parseWrap();
  parsed.wrap = wrap;
  fittedColumns = wrap.fit ? wrap.value : 0;
  const values = {};
  for (const [field, p] of Object.entries(parsed)) if (!p.error) values[field] = p.value;
  const errors = refusals(values);
  for (const field of Object.keys(parsed)) errors[field] ??= parsed[field].error;
  showFieldMessage('spacing', errors.spacing);
  showFieldMessage('tail', errors.tail);
  showWrapMessage(errors.wrap);
  scheduleLink();
  // With a bad setting, the last good output stays.
  if (Object.values(errors).some(Boolean)) {
    ui.renderMessage.textContent = '';
    return;
  }

  const text = ui.text.value;
  const repertoire = ui.repertoire.value;
  let rows;
  try {
    rows = renderInput(text, {
      letterSpacing: values.spacing, tailLength: values.tail, repertoire, width: wrap.value, outputLimit: OUTPUT_LIMIT,
    });
  } catch (e) {
    // The last output stays, with the reason it was not replaced.
    if (e.code === 'ERR_LONGHAND_WIDTH_TOO_SMALL') {
      ui.renderMessage.textContent = '';
      const box = wrap.fit ? ` The box holds ${wrap.value} columns at this size: choose a smaller size or another width.` : '';
      showWrapMessage(`${tooNarrow(e)}${box} The output shown is the last that fitted.`);
    } else if (e.code === 'ERR_LONGHAND_OUTPUT_LIMIT') {
      ui.renderMessage.textContent = `With these settings the output would pass ${mebibytes(e.limit)}, the most `
        + 'the page shows, so it keeps the last output. The longhand program prints any size.';
    } else {
      ui.renderMessage.textContent = `Could not render this: ${e.message}`;
    }
    return;
  }
  ui.renderMessage.textContent = '';
  rendered = rows;
  showMissing(text, repertoire);
  showOutput();
}

// What the text holds that the output does not show, as a reader sees it:
// whole graphemes ("👍🏽" is one, a letter with its accents is one), each
// once, in order.
const graphemes = new Intl.Segmenter(undefined, { granularity: 'grapheme' });
// Characters with no ink of their own, or none a font has, are named by
// their code points; marks with no letter to sit on are shown on a dotted
// circle, as type specimens show them.
const UNSEEN = /^[\p{White_Space}\p{Cc}\p{Cf}\p{Cn}\p{Co}\p{Cs}\p{M}]*$/u;

function itemLabel(item) {
  if (!UNSEEN.test(item)) return item;
  const marks = item.replace(/\P{M}/gu, '');
  if (marks) return `\u25cc${marks}`;
  return [...item].map((c) => `U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`).join(' ');
}
let missingOf = { text: null, repertoire: null };

function notDrawn(text, repertoire) {
  // Only the repertoire decides which characters have a glyph.
  const missing = missingCharacters(text, { repertoire });
  const classes = missing.map((c) => `\\u{${c.codePointAt(0).toString(16)}}`);
  // The program reads each byte of a character past ASCII as another
  // character: such a character is never drawn as itself.
  if (repertoire === 'program') classes.push('\\u{80}-\\u{10ffff}');
  // A lone surrogate reaches the renderer as U+FFFD.
  if (missing.includes('\ufffd')) classes.push('\\ud800-\\udfff');
  if (classes.length === 0) return [];
  const pattern = new RegExp(`[${classes.join('')}]`, 'gu');
  const holds = new RegExp(pattern.source, 'u');
  // A character listed may be drawn in one place and not in another (an
  // accent on a letter, and the same accent on nothing): a grapheme is not
  // drawn when the library, drawing it alone, leaves some of it out.
  const wholeMissing = new Map();
  const leftOut = (segment) => {
    if (!holds.test(segment)) return false;
    if (repertoire === 'program' && /[^\0-\x7f]/u.test(segment)) return true;
    if (!wholeMissing.has(segment)) {
      wholeMissing.set(segment, missingCharacters(segment, { repertoire }).length > 0);
    }
    return wholeMissing.get(segment);
  };
  const items = new Set();
  for (let m = pattern.exec(text); m; m = pattern.exec(text)) {
    // Only the stretch around the character is segmented, so that a text
    // with many of them takes time in proportion to its length.
    let start = m.index;
    while (!graphemeBreak(text, start)) --start;
    let end = m.index + m[0].length;
    while (!graphemeBreak(text, end)) ++end;
    for (const { segment } of graphemes.segment(text.slice(start, end))) {
      if (leftOut(segment)) items.add(segment);
    }
    pattern.lastIndex = end;
  }
  return [...items];
}

const printableAscii = (code) => code >= 0x20 && code <= 0x7e;

// Places where every text has a grapheme boundary, whatever surrounds them
// (Unicode's rules join nothing to a printable ASCII character that follows
// another, nor anything to what follows a line feed): the graphemes of a
// stretch between two of them are those of the whole text.
function graphemeBreak(text, i) {
  if (i <= 0 || i >= text.length) return true;
  const before = text.charCodeAt(i - 1);
  return before === 0x0a || (printableAscii(before) && printableAscii(text.charCodeAt(i)));
}

function showMissing(text, repertoire) {
  if (text === missingOf.text && repertoire === missingOf.repertoire) return;
  missingOf = { text, repertoire };
  const items = notDrawn(text, repertoire);
  const shownItems = [...ui.missing.querySelectorAll('.missing-item')].map((e) => e.dataset.text);
  if (items.length === shownItems.length && items.every((t, i) => t === shownItems[i])) return;
  ui.missing.replaceChildren();
  if (items.length === 0) return;
  ui.missing.append('Not drawn: ');
  items.forEach((item, i) => {
    if (i > 0) ui.missing.append(' ');
    const span = document.createElement('span');
    span.className = 'missing-item';
    span.dataset.text = item;
    span.textContent = itemLabel(item);
    ui.missing.append(span);
  });
}

function showOutput() {
  // The core's comment styles; trailing spaces go there, and only there.
  const next = comment(rendered, ui.comment.value);
  if (next !== shown) setStatus('');
  shown = next;
  showPieces(shown);
  showOverflow();
  ui.commentMessage.textContent = hazardOf(rendered, ui.comment.value);
}

// Why the rows would not stay a comment where the style is used, as the
// core says it, as a sentence of its own.
function hazardOf(rows, style) {
  const message = commentHazard(rows, style);
  return message && message[0].toUpperCase() + message.slice(1);
}

// The output is shown six lines to an element, and only the elements whose
// lines changed are touched: a keystroke in a long text redraws one block,
// and blocks scrolled out of view are not laid out at all (style.css).
const PIECE_LINES = 6;

function splitPieces(text) {
  const pieces = [];
  let start = 0;
  let lines = 0;
  for (let i = text.indexOf('\n'); i !== -1; i = text.indexOf('\n', i + 1)) {
    if (++lines === PIECE_LINES) {
      pieces.push(text.slice(start, i + 1));
      start = i + 1;
      lines = 0;
    }
  }
  if (start < text.length) pieces.push(text.slice(start));
  return pieces;
}

function showPieces(text) {
  const pieces = splitPieces(text);
  const shownPieces = ui.output.children;
  for (let i = 0; i < pieces.length; ++i) {
    if (i < shownPieces.length) {
      if (shownPieces[i].textContent !== pieces[i]) shownPieces[i].textContent = pieces[i];
    } else {
      const span = document.createElement('span');
      span.className = 'piece';
      span.textContent = pieces[i];
      ui.output.append(span);
    }
  }
  while (shownPieces.length > pieces.length) shownPieces[shownPieces.length - 1].remove();
}

// Rows wider than the box scroll sideways; a fade at the edge that hides
// more, and a line under the box, say so. Neither shows when all fits.
function showOverflow() {
  const out = ui.output;
  const hidden = out.scrollWidth - out.clientWidth;
  const overflows = hidden > 1;
  ui.scrollHint.hidden = !overflows;
  ui.outputFrame.classList.toggle('more-right', overflows && out.scrollLeft < hidden - 1);
  ui.outputFrame.classList.toggle('more-left', overflows && out.scrollLeft > 1);
}

function showSize() {
  ui.output.dataset.size = ui.size.value;
  showOverflow();
}

// Rows fitted to the box are fitted again when it holds another number of
// columns: a turned phone, a resized window, another size of lettering.
function refit() {
  if (ui.wrap.value === 'fit' && boxColumns() !== fittedColumns) update();
}

// The page's state lives in the fragment, which never reaches a server.
function stateHash() {
  const params = new URLSearchParams(LINK_FIELDS.map((name) => [name, linkField(name).value]));
  return '#' + params.toString();
}

function writeLink() {
  linkTimer = 0;
  delete document.documentElement.dataset.linkPending;
  const hash = stateHash();
  const link = location.href.replace(/#.*$/s, '') + hash;
  if (link.length > LINK_LIMIT) {
    ui.linkMessage.textContent = `The link for this text would be ${link.length} characters long, over the `
      + `${LINK_LIMIT} the page keeps in the address, so the address is not updated.`;
    return;
  }
  ui.linkMessage.textContent = '';
  if (location.hash !== knownHash) return;
  if (hash !== location.hash) history.replaceState(null, '', hash);
  knownHash = location.hash;
}

// Browsers limit how often the address may change, so typing waits a little.
function scheduleLink() {
  clearTimeout(linkTimer);
  linkTimer = setTimeout(writeLink, 200);
  document.documentElement.dataset.linkPending = 'true';
}

// The address describes the whole page: what it does not name, or names
// with a choice the page does not offer, is the default.
function readLink() {
  knownHash = location.hash;
  const params = new URLSearchParams(location.hash.slice(1));
  for (const name of LINK_FIELDS) {
    const field = linkField(name);
    const value = params.get(name);
    const offered = value !== null
      && (!(field instanceof HTMLSelectElement) || [...field.options].some((o) => o.value === value))
      && (field !== wrapField || wrapField.accepts(value));
    field.value = offered ? value : DEFAULTS[name];
  }
  showSize();
}

function rowsOf(text) {
  const rows = text.split('\n');
  if (rows[rows.length - 1] === '') rows.pop();
  return rows;
}

function pictureColours() {
  const choice = ui.background.value;
  if (BACKGROUNDS[choice]) return BACKGROUNDS[choice];
  return SCHEMES[matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light'];
}

function pictureSize(rows) {
  const columns = rows.reduce((m, r) => Math.max(m, r.length), 0);
  return { width: columns * CELL_WIDTH + 2 * PADDING, height: rows.length * CELL_HEIGHT + 2 * PADDING };
}

// The core's picture: one <text> per row, its spaces kept, stretched to
// exactly one cell per byte so the columns line up whatever font draws it.
function buildSvg(text, colours) {
  return svg(text, { ink: colours.text, background: colours.background });
}

function drawPng(text, colours) {
  const rows = rowsOf(text);
  const { width, height } = pictureSize(rows);
  const w = width * PNG_SCALE;
  const h = height * PNG_SCALE;
  if (w > CANVAS_SIDE_MAX || h > CANVAS_SIDE_MAX || w * h > CANVAS_AREA_MAX) {
    throw new Error(`a ${w} by ${h} pixel picture is larger than the browser can draw; save as SVG instead.`);
  }
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext('2d');
  ctx.scale(PNG_SCALE, PNG_SCALE);
  if (colours.background) {
    ctx.fillStyle = colours.background;
    ctx.fillRect(0, 0, width, height);
  }
  ctx.fillStyle = colours.text;
  ctx.font = `${FONT_SIZE}px ${FONT_FAMILY}`;
  ctx.textBaseline = 'alphabetic';
  // Each byte in its own cell, so the grid holds in any font.
  rows.forEach((row, r) => {
    const y = PADDING + r * CELL_HEIGHT + BASELINE;
    for (let c = 0; c < row.length; ++c) {
      if (row[c] !== ' ') ctx.fillText(row[c], PADDING + c * CELL_WIDTH, y);
    }
  });
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('the browser could not make the PNG.'))), 'image/png');
  });
}

function save(blob, name) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function rowCount(text) {
  const n = rowsOf(text).length;
  return n === 1 ? '1 row' : `${n} rows`;
}

// Pages served over plain HTTP from another machine have no Clipboard API;
// there the older copy command still works.
function copyByCommand(text) {
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.append(area);
  area.select();
  const done = document.execCommand('copy');
  area.remove();
  ui.copy.focus();
  if (!done) throw new Error('the browser refused');
}

async function copyOutput() {
  try {
    if (navigator.clipboard && window.isSecureContext) await navigator.clipboard.writeText(shown);
    else copyByCommand(shown);
    setStatus(`Copied ${rowCount(shown)} to the clipboard.`);
  } catch (e) {
    setStatus(`Could not copy (${e.message}): select the output and copy it by hand.`);
  }
}

function downloadText() {
  save(new Blob([shown], { type: 'text/plain' }), 'longhand.txt');
  setStatus(`Downloading longhand.txt (${rowCount(shown)}).`);
}

function saveSvg() {
  save(new Blob([buildSvg(shown, pictureColours())], { type: 'image/svg+xml' }), 'longhand.svg');
  setStatus('Saving longhand.svg.');
}

async function savePng() {
  try {
    save(await drawPng(shown, pictureColours()), 'longhand.png');
    setStatus('Saving longhand.png.');
  } catch (e) {
    setStatus(`Could not save a PNG: ${e.message}`);
  }
}

ui.text.addEventListener('input', update);
ui.spacing.addEventListener('input', update);
ui.tail.addEventListener('input', update);
ui.repertoire.addEventListener('change', update);
ui.wrap.addEventListener('change', () => {
  // "Other…" starts from the width chosen before (the box's, when the rows
  // fitted it), or from the one typed last, or from the commonest one.
  if (ui.wrap.value === 'other') {
    if (wrapBefore === 'fit') ui.wrapColumns.value = String(boxColumns() || 80);
    else if (wrapBefore !== '0') ui.wrapColumns.value = wrapBefore;
    else if (ui.wrapColumns.value.trim() === '') ui.wrapColumns.value = '80';
    showWrapColumns();
    ui.wrapColumns.focus();
    ui.wrapColumns.select();
  } else {
    showWrapColumns();
    wrapBefore = ui.wrap.value;
  }
  update();
});
ui.wrapColumns.addEventListener('input', update);
ui.comment.addEventListener('change', () => {
  showOutput();
  scheduleLink();
});
ui.background.addEventListener('change', scheduleLink);
ui.size.addEventListener('change', () => {
  showSize();
  refit();
  scheduleLink();
});
ui.output.addEventListener('scroll', showOverflow, { passive: true });
new ResizeObserver(showOverflow).observe(ui.output);
// The frame's width is the layout's, whatever the rows inside it: fitting
// the rows again cannot resize it, so this never feeds itself.
new ResizeObserver(refit).observe(ui.outputFrame);
ui.copy.addEventListener('click', copyOutput);
$('download').addEventListener('click', downloadText);
$('save-svg').addEventListener('click', saveSvg);
$('save-png').addEventListener('click', savePng);
// Browsers leave out the last newline of a selected <pre>: a selection of
// the whole output copies its exact bytes instead.
document.addEventListener('copy', (e) => {
  const selected = getSelection().toString();
  if (shown === '' || (selected !== shown && selected !== shown.slice(0, -1))) return;
  e.clipboardData.setData('text/plain', shown);
  e.preventDefault();
});
// Only a navigation fires this (replaceState does not): the address now
// says what the page shows, and a write still waiting would undo it.
addEventListener('hashchange', () => {
  clearTimeout(linkTimer);
  linkTimer = 0;
  delete document.documentElement.dataset.linkPending;
  readLink();
  update();
});

// The note says how long a chunk of a line is, as the module reads it.
$('chunk-bytes').textContent = String(MAX_CHUNK);
readLink();
update();
document.documentElement.dataset.ready = 'true';
