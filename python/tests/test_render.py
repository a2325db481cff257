"""Every result against the native program's bytes."""

import array
import random

import pytest

import longhand
from conftest import ROOT

MAX = 2147483647
SETTINGS = [(0, 0), (1, 1), (2, 3), (7, 0), (0, 12)]
SPECIMEN = (ROOT / "doc" / "specimen.in").read_bytes()


def ascii_bytes(result):
    # One character per byte: the output is ASCII, so this also checks that.
    assert isinstance(result, str)
    return result.encode("ascii")


def words(rng, count):
    pool = ["the", "quick", "Brown", "fox", "jumps", "OVER", "lazy", "dog", "a", "I", "zig_zag", "so-so", "it's",
            "what?", "yes!", "\"quoted\"", "#1", "$5", "x:y;", "`tick`", "ok.", "well,"]
    return " ".join(rng.choice(pool) for _ in range(count))


@pytest.mark.parametrize("letter_spacing, tail_length", SETTINGS)
def test_specimen_in_both_modes(program, letter_spacing, tail_length):
    s = {"letter_spacing": letter_spacing, "tail_length": tail_length}
    expected = program.input(SPECIMEN, letter_spacing, tail_length)
    assert ascii_bytes(longhand.render_input(SPECIMEN, **s)) == expected
    assert ascii_bytes(longhand.render_input(SPECIMEN.decode(), repertoire="program", **s)) == expected
    for line in SPECIMEN.decode().splitlines():
        expected = program.message(line, letter_spacing, tail_length)
        assert ascii_bytes(longhand.render(line, repertoire="program", **s)) == expected
        assert ascii_bytes(longhand.render(line.encode(), **s)) == expected


def test_every_byte_value(program):
    # The program reads bytes by their low 7 bits; NUL cannot be in an argument.
    every = bytes(range(1, 256))
    for text in (every, every[::-1], bytes(range(32, 128)) + bytes(range(160, 256))):
        for letter_spacing, tail_length in SETTINGS[:3]:
            expected = program.message(text, letter_spacing, tail_length)
            got = longhand.render(text, letter_spacing=letter_spacing, tail_length=tail_length)
            assert ascii_bytes(got) == expected
    with_nul = bytes(range(256)) * 5
    assert ascii_bytes(longhand.render_input(with_nul)) == program.input(with_nul)


def test_random_bytes(program):
    rng = random.Random(1)
    for n in [1, 2, 5, 40, 253, 254, 255, 600]:
        for _ in range(4):
            text = bytes(rng.randrange(1, 256) for _ in range(n)).lstrip(b"-") or b"x"
            i, t = rng.choice(SETTINGS)
            assert ascii_bytes(longhand.render(text, letter_spacing=i, tail_length=t)) == program.message(text, i, t)
            # Input mode also meets NUL bytes and newlines.
            text = bytes(rng.choice([0, 10, 10, 32, 65, 97, 95, 200, 255, rng.randrange(256)]) for _ in range(n))
            assert ascii_bytes(longhand.render_input(text, letter_spacing=i, tail_length=t)) == program.input(text, i, t)


def test_code_points_above_127_in_the_program_repertoire(program):
    # A str is encoded as UTF-8; the program then draws those bytes.
    rng = random.Random(2)
    samples = ["café", "naïve façade", "Grüße", "“quoted” — dash", "日本語", "emoji 😀 here", "\u0301accent",
               "\u00a0nbsp", "x\u2028y", "\U0010ffff", "ÿ"]
    samples += ["".join(chr(rng.choice([rng.randrange(128, 0x800), rng.randrange(0x800, 0xD800),
                                         rng.randrange(0x10000, 0x110000), rng.randrange(32, 127)]))
                        for _ in range(30)) for _ in range(10)]
    for text in samples:
        expected = program.message(text.encode())
        assert ascii_bytes(longhand.render(text, repertoire="program")) == expected
        assert ascii_bytes(longhand.render_input(text + "\n" + text, repertoire="program")) == program.input(
            (text + "\n" + text).encode())


def test_lone_surrogates_are_drawn_as_u_fffd(program):
    # As a JavaScript string is encoded: each lone surrogate becomes U+FFFD.
    for text in ["a\ud800b", "\udfff", "x\ud83d\ude00y", "\udc80 \ud7ff\ue000"]:
        fixed = "".join("\ufffd" if 0xD800 <= ord(c) <= 0xDFFF else c for c in text).encode()
        assert ascii_bytes(longhand.render(text, repertoire="program")) == program.message(fixed)


def test_long_texts_in_both_modes(program):
    rng = random.Random(3)
    # One argument may take up to 128 KiB.
    text = words(rng, 15000)[:120000]
    assert ascii_bytes(longhand.render(text, repertoire="program")) == program.message(text)
    assert ascii_bytes(longhand.render(text.encode(), letter_spacing=3, tail_length=5)) == program.message(text, 3, 5)
    lines = "\n".join(words(rng, rng.randrange(0, 80)) for _ in range(3000)) + "\n" + "y" * 100000
    assert ascii_bytes(longhand.render_input(lines, repertoire="program")) == program.input(lines)
    assert ascii_bytes(longhand.render_input(lines.encode(), letter_spacing=0, tail_length=9)) == program.input(
        lines, 0, 9)


@pytest.mark.parametrize("make", [bytes, bytearray, memoryview, lambda b: array.array("B", b),
                                  lambda b: memoryview(bytes(c for x in b for c in (x, 0)))[::2], lambda b: memoryview(bytearray(b)).cast("c")],
                         ids=["bytes", "bytearray", "memoryview", "array", "strided", "cast"])
def test_every_bytes_like_object(program, make):
    text = b"Bytes like \xe9\xff_these."
    assert bytes(make(text)) == text
    assert ascii_bytes(longhand.render(make(text))) == program.message(text)
    assert ascii_bytes(longhand.render_input(make(text + b"\n" + text))) == program.input(text + b"\n" + text)
    assert longhand.missing_characters(make(b"a1b")) == ["1"]


def test_subclasses_of_str_and_bytes(program):
    class text(str):
        pass

    class data(bytes):
        pass

    assert ascii_bytes(longhand.render(text("Sub class"), repertoire="program")) == program.message("Sub class")
    assert ascii_bytes(longhand.render(data(b"Sub class"))) == program.message("Sub class")


def test_empty_texts():
    # The program reads standard input for an empty message; render draws one
    # block of empty rows, and render_input nothing.
    assert longhand.render("") == "\n" * 6
    assert longhand.render(b"") == "\n" * 6
    assert longhand.render_input("") == ""
    assert longhand.render_input(bytearray()) == ""


SINGLE_GLYPH = ["a", "W", "_", " ", "a_", "_a", "?"]


@pytest.mark.parametrize("value", [0, MAX])
def test_extreme_settings_that_fit(program, value):
    # One glyph (or none) never puts a letter spacing between letters, and a
    # text without a word end draws no tail: the output stays small.
    for text in SINGLE_GLYPH:
        assert ascii_bytes(longhand.render(text, letter_spacing=value, tail_length=0)) == program.message(
            text, value, 0)
        assert ascii_bytes(longhand.render_input(text, letter_spacing=value, tail_length=0)) == program.input(
            text, value, 0)
    for text in ["_", " ", "  ", "\n"]:
        assert ascii_bytes(longhand.render_input(text, letter_spacing=value, tail_length=value)) == program.input(
            text, value, value)
