// The longhand page: text and settings in, the program's exact bytes out.
// Everything here is presentation; the rows come from the js/ module.
import { renderInput } from '../build-wasm/package/index.js';

const VALUE_MAX = 2147483647;
// Links longer than this are not written to the address: some servers,
// chat programs and older browsers cut or refuse longer ones.
const LINK_LIMIT = 8000;
// The page refuses settings whose output could pass this many bytes, so a
// huge tail or spacing cannot freeze the tab or exhaust its memory.
const OUTPUT_LIMIT = 32 * 1024 * 1024;
// Generous bound on the columns one input byte can take before spacing and
// tail are added; only used for the size check above.
const GLYPH_COLUMNS_MAX = 12;
const CHUNK_BYTES = 254;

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

// Each style: prefix for every row, and optional first and last lines.
const COMMENT_STYLES = {
  hash: { prefix: '# ' },
  slash: { prefix: '// ' },
  block: { open: '/*', prefix: ' * ', close: ' */' },
  dash: { prefix: '-- ' },
};

const FIELD_NAMES = { spacing: 'Letter spacing', tail: 'Tail length' };
const $ = (id) => document.getElementById(id);
const ui = {
  text: $('text'),
  spacing: $('spacing'),
  tail: $('tail'),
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

// The last rendered rows as the program prints them, and as shown.
let rendered = '';
let shown = '';
let linkTimer = 0;
let lastHash = '';

// The fields the address holds, in its order, and their values as the page
// starts with them: a field the address leaves out takes its default.
const LINK_FIELDS = ['text', 'spacing', 'tail', 'comment', 'background', 'size'];
const defaultOf = (field) => (field instanceof HTMLSelectElement
  ? ([...field.options].find((o) => o.defaultSelected) ?? field.options[0]).value
  : field.defaultValue);
const DEFAULTS = Object.fromEntries(LINK_FIELDS.map((name) => [name, defaultOf(ui[name])]));

// A setting as typed: a whole number from 0 to VALUE_MAX, or a message.
function parseSetting(label, raw) {
  const s = raw.trim();
  if (s === '') return { error: `${label} is empty: enter a whole number from 0 to ${VALUE_MAX}.` };
  if (/^-\d+$/.test(s)) return { error: `${label} cannot be below 0 (“${s}”).` };
  if (!/^\d+$/.test(s)) return { error: `${label} must be a whole number from 0 to ${VALUE_MAX}, not “${s}”.` };
  const value = Number(s);
  if (value > VALUE_MAX) return { error: `${label} ${s} is over ${VALUE_MAX}, the largest allowed.` };
  return { value };
}

// Wraps rows as a comment. Trailing spaces are trimmed here, and only here:
// editors and linters strip them from code anyway.
function wrapComment(text, style) {
  const wrap = COMMENT_STYLES[style];
  if (!wrap || text === '') return text;
  const rows = text.split('\n');
  rows.pop();
  const lines = rows.map((row) => (wrap.prefix + row).replace(/ +$/, ''));
  if (wrap.open) lines.unshift(wrap.open);
  if (wrap.close) lines.push(wrap.close);
  return lines.join('\n') + '\n';
}

function utf8Length(text) {
  return new TextEncoder().encode(text).length;
}

// Upper bound on the output size: every byte a widest glyph plus spacing
// plus a tail, and a tail and a glyph more for every possible block.
function outputBound(text, spacing, tail) {
  const bytes = utf8Length(text);
  const newlines = text.split('\n').length - 1;
  const blocks = newlines + Math.ceil(bytes / CHUNK_BYTES) + 1;
  return 6 * (bytes * (GLYPH_COLUMNS_MAX + spacing + tail) + blocks * (tail + GLYPH_COLUMNS_MAX + 1));
}

function showFieldMessage(name, error) {
  const input = ui[name];
  $(`${name}-message`).textContent = error || '';
  if (error) input.setAttribute('aria-invalid', 'true');
  else input.removeAttribute('aria-invalid');
}

function setStatus(text) {
  ui.status.textContent = text;
}

function update() {
  const settings = {};
  let bad = false;
  for (const name of ['spacing', 'tail']) {
    const parsed = parseSetting(FIELD_NAMES[name], ui[name].value);
    showFieldMessage(name, parsed.error);
    if (parsed.error) bad = true;
    else settings[name] = parsed.value;
  }
  scheduleLink();
  // With a bad setting, the last good output stays.
  if (bad) {
    ui.renderMessage.textContent = '';
    return;
  }

  const text = ui.text.value;
  const bound = outputBound(text, settings.spacing, settings.tail);
  if (bound > OUTPUT_LIMIT) {
    ui.renderMessage.textContent = `With these settings the output could reach ${(bound / 1048576).toFixed(0)} MB; `
      + `the page shows at most ${OUTPUT_LIMIT / 1048576} MB, so it keeps the last output. Use the program for larger ones.`;
    return;
  }
  let rows;
  try {
    rows = renderInput(text, { letterSpacing: settings.spacing, tailLength: settings.tail });
  } catch (e) {
    ui.renderMessage.textContent = `Could not render this: ${e.message}`;
    return;
  }
  ui.renderMessage.textContent = '';
  rendered = rows;
  showOutput();
}

function showOutput() {
  const next = wrapComment(rendered, ui.comment.value);
  if (next !== shown) setStatus('');
  shown = next;
  showPieces(shown);
  showOverflow();
  ui.commentMessage.textContent = commentHazard(shown, ui.comment.value);
}

// Rows that would not stay a comment where the style is used.
function commentHazard(text, style) {
  if (style === 'block' && text.slice(2, -4).includes('*/')) {
    return 'The rows contain “*/”, which would end the /* */ comment early: choose another style.';
  }
  if (style === 'slash' && /\\\n/.test(text)) {
    return 'A row ends in “\\”, which in C and C++ carries the comment on to the next line: '
      + 'choose another style there, or add a character after it.';
  }
  return '';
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

// The page's state lives in the fragment, which never reaches a server.
function stateHash() {
  const params = new URLSearchParams(LINK_FIELDS.map((name) => [name, ui[name].value]));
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
  if (hash !== location.hash) history.replaceState(null, '', hash);
  lastHash = location.hash;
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
  const params = new URLSearchParams(location.hash.slice(1));
  for (const name of LINK_FIELDS) {
    const field = ui[name];
    const value = params.get(name);
    const offered = value !== null
      && (!(field instanceof HTMLSelectElement) || [...field.options].some((o) => o.value === value));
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

function escapeXml(s) {
  return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// One <text> per row, its spaces kept, stretched to exactly one cell per
// byte so the columns line up whatever monospaced font draws it.
function buildSvg(text, colours) {
  const rows = rowsOf(text);
  const { width, height } = pictureSize(rows);
  const out = [
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">`,
  ];
  if (colours.background) out.push(`<rect width="100%" height="100%" fill="${colours.background}"/>`);
  out.push(`<g fill="${colours.text}" font-family='${FONT_FAMILY}' font-size="${FONT_SIZE}">`);
  rows.forEach((row, r) => {
    const y = PADDING + r * CELL_HEIGHT + BASELINE;
    const length = row.length ? ` textLength="${row.length * CELL_WIDTH}" lengthAdjust="spacingAndGlyphs"` : '';
    out.push(`<text x="${PADDING}" y="${y}" xml:space="preserve"${length}>${escapeXml(row)}</text>`);
  });
  out.push('</g>', '</svg>', '');
  return out.join('\n');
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
ui.comment.addEventListener('change', () => {
  showOutput();
  scheduleLink();
});
ui.background.addEventListener('change', scheduleLink);
ui.size.addEventListener('change', () => {
  showSize();
  scheduleLink();
});
ui.output.addEventListener('scroll', showOverflow, { passive: true });
new ResizeObserver(showOverflow).observe(ui.output);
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
addEventListener('hashchange', () => {
  if (location.hash === lastHash) return;
  readLink();
  update();
});

readLink();
update();
document.documentElement.dataset.ready = 'true';
