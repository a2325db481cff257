#!/usr/bin/python3
"""Writes core/unicode_table.inc from the Unicode Character Database.

    make_unicode_table.py [UnicodeData.txt [LineBreak.txt]] > core/unicode_table.inc

The full repertoire takes from this table what to do with a character that
the font does not draw as it is:
  - a Latin letter with diacritics becomes its base letter and its combining
    marks (the full canonical decomposition);
  - punctuation, spaces and compatibility characters that read as ASCII
    become that ASCII text (chosen below, or the compatibility decomposition),
    and a ligature of letters whose last one has diacritics (DZ with caron)
    becomes the ASCII letters with those combining marks on the last;
  - format characters that show nothing are ignored.
It also lists, for the combining marks U+0300..U+036F, the diacritics each
one draws and its canonical combining class.

It also lists the line break class of the characters the full repertoire
reads, from LineBreak.txt, narrowed to the classes wrapping tells apart.

The output depends only on those two files, so a test can run this script
again and compare with the committed file.
"""
import sys

# The diacritics the font can draw, by the combining mark that stands for each
# (the names of core/font.hpp's mark_kind).
marks = {
    0x0300: 'grave', 0x0301: 'acute', 0x0302: 'circumflex', 0x0303: 'tilde',
    0x0304: 'macron', 0x0306: 'breve', 0x0307: 'dot_above', 0x0308: 'diaeresis',
    0x0309: 'hook_above', 0x030A: 'ring', 0x030B: 'double_acute', 0x030C: 'caron',
    0x031B: 'horn', 0x0323: 'dot_below', 0x0326: 'comma_below', 0x0327: 'cedilla',
    0x0328: 'ogonek',
}

# Where letters with diacritics are taken from: Latin-1 Supplement, Latin
# Extended-A and -B, Latin Extended Additional, and the letterlike symbols
# that are canonically letters (the kelvin, angstrom and ohm signs); Greek
# and Coptic, Cyrillic, and Greek Extended (polytonic letters).
letter_blocks = [(0x00C0, 0x024F), (0x1E00, 0x1EFF), (0x2100, 0x214F),
                 (0x0370, 0x03FF), (0x0400, 0x04FF), (0x1F00, 0x1FFF)]

# The scripts whose letters are drawn: a base letter must be one of theirs.
letter_scripts = ('LATIN ', 'GREEK ', 'CYRILLIC ')

# Where compatibility characters are folded to the ASCII text of their
# compatibility decomposition: Latin-1 Supplement, the Latin extensions,
# spacing modifier letters, General Punctuation, superscripts, letterlike
# symbols and number forms, small form variants and the fullwidth forms; and
# every space separator, wherever it lies.
fold_blocks = [(0x00A0, 0x024F), (0x02B0, 0x02FF), (0x1E00, 0x1EFF), (0x2000, 0x218F),
               (0xFE50, 0xFE6B), (0xFF01, 0xFF5E)]

# Characters folded by what a reader takes them for. These come first: a
# typographic double prime reads as a double quote, not as two apostrophes.
chosen = {}
def choose(text, *code_points):
    for c in code_points:
        chosen[c] = text

choose("'", 0x2018, 0x2019, 0x201A, 0x201B, 0x2032, 0x2039, 0x203A,  # quotes, prime, single guillemets
       0x00B4, 0x02B9, 0x02BB, 0x02BC, 0x02C8)                       # acute accent and modifier apostrophes
choose('"', 0x201C, 0x201D, 0x201E, 0x201F, 0x2033, 0x00AB, 0x00BB, 0x02BA)
choose('`', 0x2035, 0x02CB)
choose('-', 0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015, 0x2212, 0xFE58, 0xFE63,
       0x2022, 0x2023, 0x2043)                                       # dashes, minus, bullets
choose('.', 0x00B7)                                                  # middle dot: l.l in Catalan
choose('!', 0x00A1)
choose('?', 0x00BF)
choose('x', 0x00D7)
choose('/', 0x2044, 0x2215)
choose('*', 0x2217, 0x204E)
choose('|', 0x00A6)
choose('^', 0x02C6)
choose('~', 0x02DC)
choose('(C)', 0x00A9)
choose('(R)', 0x00AE)
choose(' ', 0x2028, 0x2029)                                          # line and paragraph separators
# Shown as nothing: soft hyphen, zero-width characters, direction marks and
# embeddings, invisible operators, the byte order mark, variation selectors
# and the combining grapheme joiner.
choose('', 0x00AD, 0x034F, 0x180E, 0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0xFEFF,
       *range(0x202A, 0x202F), *range(0x2060, 0x2065), *range(0x2066, 0x2070),
       *range(0xFE00, 0xFE10))


def load(path):
    data = {}
    for line in open(path, encoding='utf-8'):
        f = line.rstrip('\n').split(';')
        data[int(f[0], 16)] = f
    return data


# Where line break classes are listed: the scripts the font draws and the
# blocks the table folds or ignores, with the combining marks and selectors
# that may follow their letters. Elsewhere nothing is drawn, so a character's
# class changes no block.
break_blocks = [(0x0000, 0x052F), (0x1AB0, 0x1AFF), (0x1DC0, 0x24FF), (0x3000, 0x303F), (0xFE00, 0xFFFF)]


def break_classes(path, ucd):
    """The narrowed line break class of each code point in break_blocks, as
    (first, last, class) runs, the default class left out."""
    listed = {}
    for line in open(path, encoding='utf-8'):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        points, cls = [f.strip() for f in line.split(';')]
        lo, _, hi = points.partition('..')
        for c in range(int(lo, 16), int(hi or lo, 16) + 1):
            listed[c] = cls

    def narrowed(c):
        cls = listed.get(c)
        # Spaces of any kind break after and are dropped at a break: SP,
        # the zero width space, and the BA characters that are spaces.
        if cls in ('SP', 'ZW'):
            return 'space'
        if cls == 'BA':
            is_space = c == 0x09 or (c in ucd and ucd[c][2] == 'Zs')
            return 'gap' if is_space else 'after'
        return {'HY': 'hyphen', 'NU': 'number', 'GL': 'glue', 'WJ': 'joiner', 'ZWJ': 'joiner',
                'BK': 'mandatory', 'NL': 'mandatory', 'CM': 'mark'}.get(cls, 'other')

    runs = []
    for lo, hi in break_blocks:
        for c in range(lo, hi + 1):
            cls = narrowed(c)
            if cls == 'other':
                continue
            if runs and runs[-1][1] == c - 1 and runs[-1][2] == cls:
                runs[-1][1] = c
            else:
                runs.append([c, c, cls])
    return runs


def canonical_equivalents(ucd, entries, canonical):
    """Characters canonically equivalent to what the table or ASCII already
    draws: singletons take the entry of the character they stand for, and an
    ASCII symbol with combining marks (not equal to: = and U+0338) is drawn
    as that symbol with its marks, as its decomposed form is."""
    added = {}
    for c in sorted(ucd):
        if c in entries or c < 0x80 or not (c < 0x2400 or 0xFE00 <= c < 0x10000):
            continue
        parts = canonical(c)
        if parts == [c]:
            continue
        if len(parts) == 1:
            d = parts[0]
            if d in entries and entries[d][0] != 'letter':
                added[c] = entries[d]
            elif 0x20 < d < 0x7F:
                added[c] = ('fold', chr(d), [])
        elif 0x20 < parts[0] < 0x7F and not chr(parts[0]).isalnum() and len(parts) <= 3 and \
                all(0x300 <= m <= 0x36F for m in parts[1:]):
            added[c] = ('letter', parts[0], parts[1:])
    entries.update(added)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else '/usr/share/unicode/UnicodeData.txt'
    ucd = load(path)
    import os.path
    breaks_path = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(path), 'LineBreak.txt')

    def name(c):
        return ucd[c][1]

    def category(c):
        return ucd[c][2] if c in ucd else 'Cn'

    def canonical(c):
        d = ucd.get(c, [''] * 6)[5]
        if not d or d.startswith('<'):
            return [c]
        return [x for p in d.split() for x in canonical(int(p, 16))]

    def compatibility(c):
        d = ucd.get(c, [''] * 6)[5]
        if not d:
            return [c]
        if d.startswith('<'):
            d = d.split('>', 1)[1]
        return [x for p in d.split() for x in compatibility(int(p, 16))]

    def ascii_of(c):
        """The ASCII text c reads as, or None."""
        if c in chosen:
            return chosen[c]
        if 0x20 <= c < 0x7F:
            return chr(c)
        if category(c) == 'Zs':
            return ' '
        parts = compatibility(c)
        if parts == [c]:
            return None
        text = ''
        for p in parts:
            t = chosen.get(p, chr(p) if 0x20 <= p < 0x7F else None)
            if t is None:
                return None
            text += t
        return text

    def in_blocks(c, blocks):
        return any(lo <= c <= hi for lo, hi in blocks)

    def is_drawn_letter(c):
        return category(c).startswith('L') and name(c).startswith(letter_scripts)

    entries = {}
    # Letters first: a canonical decomposition is what NFD gives, so it wins
    # over any fold.
    for c in sorted(ucd):
        if not in_blocks(c, letter_blocks) or not category(c).startswith('L'):
            continue
        parts = canonical(c)
        if parts == [c]:
            continue
        base, rest = parts[0], parts[1:]
        if not is_drawn_letter(base):
            continue
        # A base that folds to one ASCII letter (long s) is that letter.
        folded = ascii_of(base) if base >= 0x80 else None
        if folded is not None and len(folded) == 1 and folded.isalpha():
            base = ord(folded)
        assert base < 0x10000 and len(rest) <= 3 and all(0x300 <= m <= 0x36F for m in rest), hex(c)
        entries[c] = ('letter', base, rest)

    def letters_with_marks(c):
        """A letter whose compatibility decomposition is ASCII letters, the
        last with combining marks (DZ with caron: D, Z, U+030C), as the
        letters and the marks; else None. A spacing accent (a space and a
        mark) is no letter and stays out."""
        if not category(c).startswith('L'):
            return None
        parts = compatibility(c)
        k = len(parts)
        while k > 0 and 0x300 <= parts[k - 1] <= 0x36F:
            k -= 1
        text = ''.join(chr(p) for p in parts[:k] if p < 0x80 and chr(p).isalpha())
        if k == len(parts) or len(text) != k:
            return None
        return text, parts[k:]

    for c in sorted(set(ucd) | set(chosen)):
        listed = c in chosen or in_blocks(c, fold_blocks) or category(c) == 'Zs'
        if c in entries or c < 0x80 or not listed:
            continue
        if c not in chosen and 0x300 <= c <= 0x36F:
            continue
        text = ascii_of(c)
        if text is None:
            marked = letters_with_marks(c)
            if marked is not None:
                entries[c] = ('fold', marked[0], marked[1])
            continue
        entries[c] = ('ignore',) if text == '' else ('fold', text, [])

    canonical_equivalents(ucd, entries, canonical)

    out = []
    w = out.append
    w('// Generated by core/tools/make_unicode_table.py from UnicodeData.txt; do not edit.')
    w('// Included by the full repertoire and its tests, inside namespace longhand::unicode.')
    w('')
    w('// U+0300..U+036F: the diacritics each combining mark draws (none: it cannot be')
    w('// drawn) and its canonical combining class.')
    w('inline constexpr combining_mark combining_marks[0x70] = {')
    for c in range(0x300, 0x370):
        kinds = [marks.get(p) for p in canonical(c)] if c in ucd else [None]
        if None in kinds:
            kinds = []
        ccc = int(ucd[c][3]) if c in ucd else 0
        listed = ', '.join('mark_kind::' + k for k in kinds)
        w(f'    {{{{{listed}}}, {len(kinds)}, {ccc}}},  // {c:04X} {name(c) if c in ucd else "unassigned"}')
    w('};')
    w('')
    w('// The combining marks U+0300..U+036F that decompose canonically, and their')
    w('// decompositions: a mark not drawn is reported as these parts.')
    w('inline constexpr mark_decomposition mark_decompositions[] = {')
    for c in range(0x300, 0x370):
        if c in ucd and canonical(c) != [c]:
            parts = canonical(c)
            assert len(parts) <= 2
            shown = ', '.join(f'0x{p:04X}' for p in parts)
            w(f'    {{0x{c:04X}, {{{shown}}}}},  // {name(c)}')
    w('};')
    w('')
    w('// The characters drawn as a letter and combining marks, as ASCII text, or as')
    w('// nothing, in code point order. All lie below U+10000.')
    w('inline constexpr table_entry table_entries[] = {')
    for c in sorted(entries):
        e = entries[c]
        assert c < 0x10000
        if e[0] == 'letter':
            ms = ', '.join(f'0x{m:04X}' for m in e[2])
            w(f'    {{0x{c:04X}, entry_kind::letter, 0x{e[1]:04X}, {{{ms}}}, ""}},  // {name(c)}')
        elif e[0] == 'fold':
            text = e[1].replace('\\', '\\\\').replace('"', '\\"')
            assert len(e[1]) + len(e[2]) <= 4 and len(e[2]) <= 3, hex(c)
            ms = ', '.join(f'0x{m:04X}' for m in e[2])
            w(f'    {{0x{c:04X}, entry_kind::fold, 0, {{{ms}}}, "{text}"}},  // {name(c)}')
        else:
            w(f'    {{0x{c:04X}, entry_kind::ignore, 0, {{}}, ""}},  // {name(c)}')
    w('};')
    w('')
    w('// The line break classes of the characters the full repertoire reads, as')
    w('// runs in code point order; a character not listed is of class other.')
    w('inline constexpr break_run break_runs[] = {')
    for lo, hi, cls in break_classes(breaks_path, ucd):
        w(f'    {{0x{lo:04X}, 0x{hi:04X}, break_class::{cls}}},')
    w('};')
    sys.stdout.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
