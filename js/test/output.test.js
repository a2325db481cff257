// Rows made ready for where they go, by the core's writers: comments in each
// style and an SVG picture, against small hand-written fixtures.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fresh } from './package.js';

const { comment, commentHazard, svg, renderInput } = await fresh();

// Trailing spaces and a blank row, which every style trims.
const ROWS = 'ab  \n   \ncd\n';
const COMMENTS = [
  [['#', 'hash'], '# ab\n#\n# cd\n'],
  [['//', 'slash'], '// ab\n//\n// cd\n'],
  [['--', 'dash'], '-- ab\n--\n-- cd\n'],
  [[';', 'semicolon'], '; ab\n;\n; cd\n'],
  [['/*', 'block'], '/*\n * ab\n *\n * cd\n */\n'],
  [['<!--', 'markup'], '<!--\nab\n\ncd\n-->\n'],
  [['none'], ROWS],
];

test('each comment style, by its marker or its word, prefixes or wraps the rows and trims trailing spaces', () => {
  for (const [names, expected] of COMMENTS) {
    for (const name of names) {
      assert.equal(comment(ROWS, name), expected, name);
      // Nothing to comment gives nothing.
      assert.equal(comment('', name), '', name);
    }
  }
  // A last row without its newline is a row too.
  assert.equal(comment('ab\ncd', '#'), '# ab\n# cd\n');
  // The module's own rows, as the page comments them.
  const rows = renderInput('Hi', { tailLength: 3 });
  assert.equal(comment(rows, '#'), rows.split('\n').slice(0, -1).map((r) => `# ${r}`.trimEnd()).join('\n') + '\n');
});

test('a style that is none of them, or no string, is refused', () => {
  for (const style of ['perl', '', '# ', 'HASH', undefined, 3]) {
    assert.throws(() => comment(ROWS, style), (e) => e.code === 'ERR_OUT_OF_RANGE' && /style must be/.test(e.message), String(style));
    assert.throws(() => commentHazard(ROWS, style), (e) => e.code === 'ERR_OUT_OF_RANGE', String(style));
  }
  assert.throws(() => comment(Buffer.from('ab\n'), '#'), (e) => e.code === 'ERR_INVALID_ARG_TYPE');
});

test('rows that would not stay a comment are named, the one that ends it first', () => {
  const CASES = [
    ['a */ b\n', '/*', /"\*\/", which would end the \/\* \*\/ comment early/],
    ['a --> b\n', '<!--', /"-->", which would end the <!-- --> comment early/],
    ['a --!> b\n', 'markup', /which would end the <!-- --> comment early/],
    ['x \\  \n', '//', /ends in "\\", which in C and C\+\+ carries the comment on/],
    // Both in one text: the row that ends the comment counts first.
    ['x \\\na */ b\n', '/*', /would end/],
    ['a */ b\nx \\\n', '//', /carries the comment on/],
    ['a */ b\n', '#', null],
    ['x \\\n', '/*', null],
    ['x \\ y\n', '//', null],
    ['', '//', null],
  ];
  for (const [rows, style, message] of CASES) {
    const said = commentHazard(rows, style);
    if (message) assert.match(said, message, `${JSON.stringify(rows)} in ${style}`);
    else assert.equal(said, '', `${JSON.stringify(rows)} in ${style}`);
  }
});

test('the SVG picture: one cell per byte, one preserved <text> per row, escaped, in the colours given', () => {
  assert.equal(svg('a<\n\n&b \n', { ink: '#123', background: 'white' }), [
    '<svg xmlns="http://www.w3.org/2000/svg" width="50" height="74" viewBox="0 0 50 74">',
    '<rect width="100%" height="100%" fill="white"/>',
    '<g fill="#123" font-family=\'"DejaVu Sans Mono", ui-monospace, monospace\' font-size="16">',
    '<text x="10" y="24" xml:space="preserve" textLength="20" lengthAdjust="spacingAndGlyphs">a&lt;</text>',
    '<text x="10" y="42" xml:space="preserve"></text>',
    '<text x="10" y="60" xml:space="preserve" textLength="30" lengthAdjust="spacingAndGlyphs">&amp;b </text>',
    '</g>',
    '</svg>',
    '',
  ].join('\n'));
  // No background: a transparent picture, with no <rect>.
  for (const background of [null, '']) {
    assert.doesNotMatch(svg('ab\n', { background }), /<rect/);
  }
  // The page's light scheme by default.
  assert.match(svg('ab\n'), /<rect width="100%" height="100%" fill="#fdfcf8"\/>\n<g fill="#1f1d1a"/);
});

test('a colour the picture cannot hold as written is refused', () => {
  for (const colours of [{ ink: 'red"' }, { ink: '#12' }, { ink: '' }, { background: 'url(x)' }, { ink: 3 }, { ink: null }, { background: '#ggg' }]) {
    assert.throws(() => svg('ab\n', colours), (e) => e.code === 'ERR_OUT_OF_RANGE', JSON.stringify(colours));
  }
});
