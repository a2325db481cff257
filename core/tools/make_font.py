#!/usr/bin/python3
"""Writes core/font_table.inc from the font source core/font/longhand.glyphs.

    make_font.py [core/font/longhand.glyphs] > core/font_table.inc

The font source's header says how a glyph is written.  This script only reads
the pictures and writes them out as C++: one line a glyph,

    LONGHAND_PROGRAM_GLYPH(variant + number, "name", entry, exit, "row 0", ..., "row 5")

(LONGHAND_FULL_GLYPH for the full repertoire's table), which
core/font_pictures.hpp includes to build each table and core/font_rules.cpp
once more to check every glyph against the font's rules, naming the glyph in
each message.  The rules themselves are
the core's; here a malformed file is refused, with its line number.

The output depends only on the font source, so a test can run this script
again and compare with the committed file.
"""
import os
import re
import sys

# The tables of the font source, and the macro each one's glyphs are written
# with.
tables = {'program': 'LONGHAND_PROGRAM_GLYPH', 'full': 'LONGHAND_FULL_GLYPH'}

row_count = 6


class source_error(Exception):
    pass


def parse(lines):
    """The glyphs of the font source, in order, as dicts."""
    glyphs = []
    table = None
    current = None
    names = set()

    def finish(at):
        if current is None:
            return
        if len(current['rows']) != row_count:
            raise source_error('line %d: glyph %s has %d rows, not %d'
                               % (at, current['name'], len(current['rows']), row_count))
        for field in ('variant', 'entry', 'exit'):
            if field not in current:
                raise source_error('line %d: glyph %s has no %s line' % (at, current['name'], field))
        glyphs.append(current)

    for number, raw in enumerate(lines, 1):
        line = raw.rstrip('\n')
        if line.endswith('\r'):
            line = line[:-1]
        stripped = line.strip()
        if stripped.startswith('#'):
            continue
        if not stripped:
            finish(number)
            current = None
            continue
        m = re.fullmatch(r'(\d) \|(.*)', line)
        if m:
            if current is None:
                raise source_error('line %d: a row outside a glyph' % number)
            r = int(m.group(1))
            if r != len(current['rows']):
                raise source_error('line %d: glyph %s: row %d where row %d belongs'
                                   % (number, current['name'], r, len(current['rows'])))
            rest = m.group(2)
            # Up to the last bar; no closing bar: the row draws nothing.
            end = rest.rfind('|')
            if end < 0 and rest.strip():
                raise source_error('line %d: glyph %s: row %d has no closing bar' % (number, current['name'], r))
            current['rows'].append(rest[:end] if end >= 0 else '')
            continue
        word, _, value = stripped.partition(' ')
        value = value.strip()
        if word == 'table':
            finish(number)
            current = None
            if value not in tables:
                raise source_error('line %d: no table %r (tables: %s)' % (number, value, ', '.join(tables)))
            table = value
        elif word == 'glyph':
            finish(number)
            if table is None:
                raise source_error('line %d: glyph before any table line' % number)
            if not value:
                raise source_error('line %d: glyph without a name' % number)
            if value in names:
                raise source_error('line %d: a second glyph named %s' % (number, value))
            names.add(value)
            current = {'name': value, 'table': table, 'rows': [], 'line': number}
        elif word in ('variant', 'entry', 'exit'):
            if current is None:
                raise source_error('line %d: %s outside a glyph' % (number, word))
            if word in current:
                raise source_error('line %d: glyph %s: a second %s line' % (number, current['name'], word))
            if word == 'variant':
                v = re.fullmatch(r'([a-z_][a-z0-9_]*) (\d+)', ' '.join(value.split()))
                if not v:
                    raise source_error('line %d: glyph %s: variant is a name and a number' % (number, current['name']))
                current['variant'] = (v.group(1), int(v.group(2)))
            else:
                if value == 'none':
                    current[word] = -1
                elif re.fullmatch(r'\d', value):
                    current[word] = int(value)
                else:
                    raise source_error('line %d: glyph %s: %s is a row (0-5) or none'
                                       % (number, current['name'], word))
        else:
            raise source_error('line %d: %r is not a line of the font source' % (number, stripped))
    finish(len(lines) + 1)
    places = {}
    for g in glyphs:
        if g['variant'] in places:
            raise source_error('line %d: glyph %s takes the place of %s' % (g['line'], g['name'], places[g['variant']]))
        places[g['variant']] = g['name']
    return glyphs


def literal(text, ascii_only=True):
    out = '"'
    for c in text:
        if c in '"\\':
            out += '\\' + c
        elif ' ' <= c <= '~' or (not ascii_only and c > '\x7f'):
            out += c
        else:
            raise source_error('%r: character %r is not printable ASCII' % (text, c))
    return out + '"'


def write(glyphs, source_name):
    out = ['// Generated by core/tools/make_font.py from %s: edit that, then run the' % source_name,
           '// script again. One glyph a line: place, name, entry row, exit row, rows 0-5.']
    for g in glyphs:
        variant, k = g['variant']
        args = ['%s + %d' % (variant, k), literal(g['name'], ascii_only=False), str(g['entry']), str(g['exit'])]
        args += [literal(r) for r in g['rows']]
        out.append('%s(%s)' % (tables[g['table']], ', '.join(args)))
    return '\n'.join(out) + '\n'


def main(argv):
    path = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'font', 'longhand.glyphs')
    with open(path, encoding='utf-8') as f:
        lines = f.readlines()
    try:
        glyphs = parse(lines)
        sys.stdout.write(write(glyphs, 'core/font/' + os.path.basename(path)))
    except source_error as e:
        sys.stderr.write('%s: %s\n' % (path, e))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
