#!/usr/bin/python3
"""The font source and its generated table.

    font_source_test.py SOURCE_DIR CXX

- core/font_table.inc is what core/tools/make_font.py makes of
  core/font/longhand.glyphs;
- a glyph that breaks one of the font's rules fails the build of
  core/font_rules.cpp (the font's static checks), and the message names the
  glyph and the rule;
- a malformed font source is refused with its line number.
"""
import os
import subprocess
import sys
import tempfile
import unittest

source_dir = ''
cxx = ''


def font_source():
    with open(os.path.join(source_dir, 'core', 'font', 'longhand.glyphs'), encoding='utf-8') as f:
        return f.read().split('\n')


def generate(lines, out_dir=None):
    """Runs the generator on `lines`; returns (status, stdout, stderr), and
    writes out_dir/core/font_table.inc when out_dir is given."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, 'longhand.glyphs')
        with open(path, 'w', encoding='utf-8') as f:
            f.write('\n'.join(lines))
        made = subprocess.run([sys.executable, os.path.join(source_dir, 'core', 'tools', 'make_font.py'), path],
                              capture_output=True, text=True)
    if out_dir is not None and made.returncode == 0:
        os.makedirs(os.path.join(out_dir, 'core'), exist_ok=True)
        with open(os.path.join(out_dir, 'core', 'font_table.inc'), 'w', encoding='utf-8') as f:
            f.write(made.stdout)
    return made.returncode, made.stdout, made.stderr


def compile_font(lines):
    """Builds the font's checks against the table made of `lines`: (status, messages)."""
    with tempfile.TemporaryDirectory() as tmp:
        status, _, err = generate(lines, tmp)
        if status != 0:
            raise AssertionError('the generator refused the source: ' + err)
        # The generated table in tmp is found before the committed one.
        built = subprocess.run([cxx, '-std=c++20', '-fsyntax-only', '-I', tmp, '-I', source_dir,
                                '-I', os.path.join(source_dir, 'core', 'include'),
                                os.path.join(source_dir, 'core', 'font_rules.cpp')],
                               capture_output=True, text=True)
    return built.returncode, built.stdout + built.stderr


def glyph_at(lines, name):
    """Index of the line `glyph NAME`."""
    return lines.index('glyph ' + name)


def set_field(name, field, value):
    def edit(lines):
        at = glyph_at(lines, name)
        k = next(i for i in range(at, at + 4) if lines[i].startswith(field + ' '))
        lines[k] = field + ' ' + value
    return edit


def set_row(name, row, text):
    def edit(lines):
        at = glyph_at(lines, name)
        k = next(i for i in range(at, at + 11) if lines[i].startswith('%d |' % row))
        lines[k] = '%d %s' % (row, text)
    return edit


def copy_rows(source, target):
    def edit(lines):
        s, t = glyph_at(lines, source), glyph_at(lines, target)
        lines[t + 4:t + 10] = lines[s + 4:s + 10]
    return edit


class generated_table(unittest.TestCase):
    def test_is_what_the_generator_makes_of_the_font_source(self):
        status, made, err = generate(font_source())
        self.assertEqual(status, 0, err)
        with open(os.path.join(source_dir, 'core', 'font_table.inc'), encoding='utf-8') as f:
            committed = f.read()
        self.assertEqual(made, committed,
                         'regenerate core/font_table.inc with core/tools/make_font.py')

    def test_every_glyph_of_both_tables_is_in_the_source(self):
        lines = font_source()
        # The program's 90 glyphs, and the full repertoire's own after them.
        program = lines.index('table program')
        full = lines.index('table full')
        count = lambda part: sum(1 for line in part if line.startswith('glyph '))
        self.assertEqual(count(lines[program:full]), 90)
        self.assertGreater(count(lines[full:]), 0)


class broken_glyph(unittest.TestCase):
    # A glyph of each kind that breaks one rule, and the rule the build names.
    cases = [
        ('a, base', set_row('a, base', 3, '|(_/|_____|'), 'a row is longer than 7 characters'),
        ('a, base', set_row('a, base', 2, '|      __.|'), 'reaches past column 8'),
        ('c, base', set_row('c, base', 3, '|(_#|'), "not one of the font's strokes"),
        ('e, base', set_row('e, base', 4, '|`|'), 'draws other rows than its rule says'),
        ('A', set_field('A', 'entry', 'none'), 'is entered on another row than its rule says'),
        ('0', set_field('0', 'exit', '3'), 'leaves on another row than its rule says'),
        ('c, raised', copy_rows('c, base', 'c, raised'), 'draws the same strokes as its base variant'),
        ('h, raised', set_row('h, raised', 3, '|/  /_|'), 'draws the same strokes as its base variant'),
        ('ae, raised', copy_rows('ae, base', 'ae, raised'), 'draws the same strokes as its base variant'),
        ('cyrillic i, raised', copy_rows('cyrillic i, base', 'cyrillic i, raised'),
         'draws the same strokes as its base variant'),
    ]

    def test_the_unchanged_source_builds(self):
        # Without this, every broken glyph below could fail for another reason.
        status, messages = compile_font(font_source())
        self.assertEqual(status, 0, messages)

    def test_fails_the_build_naming_the_glyph_and_the_rule(self):
        for name, edit, rule in self.cases:
            with self.subTest(glyph=name, rule=rule):
                lines = font_source()
                edit(lines)
                self.assertNotEqual(lines, font_source())
                status, messages = compile_font(lines)
                self.assertNotEqual(status, 0)
                named = [m for m in messages.split('\n') if 'glyph ' + name + ' (' in m]
                self.assertTrue(named, messages)
                self.assertTrue(any(rule in m for m in named), messages)


class malformed_source(unittest.TestCase):
    cases = [
        (set_row('b, base', 2, '| /_'), 'has no closing bar'),
        (set_field('b, base', 'entry', 'high'), 'entry is a row (0-5) or none'),
        (set_field('b, base', 'variant', 'small_base 0'), 'takes the place of a, base'),
        (lambda lines: lines.insert(glyph_at(lines, 'b, base') + 5, '1 |/|'), 'row 1 where row 2 belongs'),
    ]

    def test_is_refused_with_its_line(self):
        for edit, message in self.cases:
            with self.subTest(message=message):
                lines = font_source()
                edit(lines)
                status, _, err = generate(lines)
                self.assertNotEqual(status, 0)
                self.assertIn(message, err)
                self.assertIn(': line ', err)


if __name__ == '__main__':
    source_dir, cxx = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
