"""The options reach the core, and every bad argument is refused."""

import re

import pytest

import longhand

MAX = 2147483647
FUNCTIONS = [longhand.render, longhand.render_input]


def blocks(result):
    rows = result.split("\n")
    assert rows[-1] == "" and (len(rows) - 1) % 6 == 0
    rows = rows[:-1]
    return [rows[k:k + 6] for k in range(0, len(rows), 6)]


def test_repertoire_defaults_by_type_and_can_be_chosen(program):
    # A str defaults to the full repertoire, bytes to the program's; naming
    # the repertoire gives the same result as its default for the other type.
    text = "Quote: \u201cnaïve\u201d 42"
    data = text.encode()
    assert longhand.render(text, repertoire="program").encode() == program.message(data)
    assert longhand.render(data).encode() == program.message(data)
    assert longhand.render(data, repertoire=None) == longhand.render(data, repertoire="program")
    assert longhand.render(text, repertoire=None) == longhand.render(text, repertoire="full")
    assert longhand.render(data, repertoire="full") == longhand.render(text)
    assert longhand.missing_characters(data, repertoire="full") == longhand.missing_characters(text)
    assert longhand.missing_characters(text, repertoire="program") == longhand.missing_characters(data)


def test_missing_characters_in_the_program_repertoire():
    # Digits and the marks without a glyph are listed, each once, in order;
    # controls are not. Bytes are read by their low 7 bits.
    assert longhand.missing_characters(b"a1b2@1~\t\n\x7f\x00 ok") == ["1", "2", "@", "~"]
    assert longhand.missing_characters(b"\xb1\xc0") == ["1", "@"]
    assert longhand.missing_characters("é", repertoire="program") == [")"]  # C3 A9 -> 'C' ')'
    assert longhand.missing_characters(b"Plain words, all drawn!") == []
    assert longhand.missing_characters("") == []


def test_the_full_repertoire_reads_utf8(program):
    assert longhand.missing_characters("a\U0001F600b\U0001F600\n") == ["\U0001F600"]
    assert longhand.missing_characters(b"a\xffb\xc3", repertoire="full") == ["\ufffd"]
    # A chunk ends on a character boundary: the character goes whole to the next.
    assert longhand.missing_characters("a" * 253 + "\U0001F600") == ["\U0001F600"]
    assert longhand.missing_characters("a" * 250 + "\U0001F600") == ["\U0001F600"]
    # Typographic quotes and spaces are drawn as their ASCII forms.
    assert longhand.render("\u201cquoted\u201d\u00a0words").encode() == program.message('"quoted" words')
    assert longhand.render_input("it\u2019s\none").encode() == program.input("it's\none")


def test_the_full_repertoire_draws_digits_and_diacritics():
    assert longhand.missing_characters("café 42, naïve, e\u0301") == []
    assert longhand.render("é") != longhand.render("e")


@pytest.mark.parametrize("function", FUNCTIONS)
def test_a_width_lays_out_each_line_as_its_own_block(program, function):
    # With a width, every newline ends a block, in either function, as the
    # program draws standard input; short lines fit any width.
    text = "One line\nand another\n\nlast"
    assert function(text, width=MAX, repertoire="program").encode() == program.input(text)
    assert len(blocks(longhand.render(text))) == 1


def test_a_width_wraps_words(program):
    text = "the quick brown fox jumps over the lazy dog"
    words = text.split()
    for width in [25, 35, 60]:
        result = blocks(longhand.render(text, width=width, repertoire="program"))
        assert len(result) > 1
        assert all(len(row) <= width for block in result for row in block)
        # The blocks draw the words in turn, as the program draws them.
        at = 0
        for block in result:
            ends = [end for end in range(at + 1, len(words) + 1)
                    if "\n".join(block) + "\n" == program.message(" ".join(words[at:end])).decode()]
            assert ends, (width, at)
            at = ends[0]
        assert at == len(words)


def test_a_word_wider_than_the_width_is_broken_between_letters(program):
    word = "abcdefghijklmnopqrstuvwxyz"
    result = blocks(longhand.render(word, width=30))
    assert len(result) > 1
    at = 0
    for block in result:
        assert all(len(row) <= 30 for row in block)
        ends = [end for end in range(at + 1, len(word) + 1)
                if "\n".join(block) + "\n" == program.message(word[at:end]).decode()]
        assert ends, at
        at = ends[0]
    assert at == len(word)
    # The core's message: the narrowest width that fits, and what needs it.
    for text, settings, message in [
        ("m", {"width": 1}, 'width 1 is too narrow: the narrowest that fits is 6, for "m" and its tail of 1 column'),
        ("Hello", {"width": 6}, 'width 6 is too narrow: the narrowest that fits is 7, for "H"'),
        ("i", {"width": 3, "tail_length": 5},
         'width 3 is too narrow: the narrowest that fits is 6, for "i" and its tail of 5 columns'),
    ]:
        with pytest.raises(longhand.WidthTooSmallError) as caught:
            longhand.render(text, **settings)
        assert str(caught.value) == "longhand: " + message
        assert caught.value.width == settings["width"]
    with pytest.raises(longhand.WidthTooSmallError):
        longhand.render_input(b"ok\nmm", width=2)


@pytest.mark.parametrize("function", FUNCTIONS)
def test_output_limit_is_exact(program, function):
    for text in ["Hello, world", "two\nlines", "x" * 600]:
        expected = (program.message if function is longhand.render else program.input)(text)
        n = len(expected)
        assert function(text, output_limit=n).encode() == expected
        assert function(text, output_limit=n + 1).encode() == expected
        with pytest.raises(longhand.OutputLimitError, match=f"output_limit, {n - 1} bytes") as caught:
            function(text, output_limit=n - 1)
        assert caught.value.limit == n - 1
    assert longhand.render_input("", output_limit=1) == ""
    assert longhand.render("Hi", output_limit=2**64 - 1) == longhand.render("Hi")


BAD_VALUES = [
    # (keyword, value, exception, message)
    ("letter_spacing", -1, ValueError, "letter_spacing must be from 0 to 2147483647, not -1"),
    ("letter_spacing", MAX + 1, ValueError, "letter_spacing must be from 0 to 2147483647, not 2147483648"),
    ("tail_length", -2**70, ValueError, "tail_length must be from 0 to 2147483647"),
    ("tail_length", 2**100, ValueError, "tail_length must be from 0 to 2147483647"),
    ("width", -5, ValueError, "width must be from 0 to 2147483647, not -5"),
    ("output_limit", 0, ValueError, "output_limit must be from 1 to 18446744073709551615, not 0"),
    ("output_limit", -1, ValueError, "output_limit must be from 1 to 18446744073709551615, not -1"),
    ("output_limit", 2**64, ValueError, "output_limit must be from 1 to 18446744073709551615"),
    ("letter_spacing", True, TypeError, "letter_spacing must be an int, not bool"),
    ("tail_length", 1.0, TypeError, "tail_length must be an int, not float"),
    ("width", "3", TypeError, "width must be an int, not str"),
    ("letter_spacing", None, TypeError, "letter_spacing must be an int, not NoneType"),
    ("output_limit", False, TypeError, "output_limit must be an int, not bool"),
    ("output_limit", 1.5, TypeError, "output_limit must be an int, not float"),
    ("repertoire", "Full", ValueError, "repertoire must be 'full' or 'program', not 'Full'"),
    ("repertoire", b"full", TypeError, "repertoire must be 'full', 'program' or None, not bytes"),
]


@pytest.mark.parametrize("function", FUNCTIONS)
@pytest.mark.parametrize("keyword, value, error, message", BAD_VALUES,
                         ids=[f"{k}={v!r}"[:40] for k, v, _, _ in BAD_VALUES])
def test_bad_settings(function, keyword, value, error, message):
    with pytest.raises(error, match=re.escape(message)):
        function("text", **{keyword: value})


def test_bad_repertoire_in_missing_characters():
    with pytest.raises(ValueError, match="repertoire"):
        longhand.missing_characters("x", repertoire="none")


def test_settings_take_any_index():
    class three:
        def __index__(self):
            return 3

    assert longhand.render("ab", letter_spacing=three()) == longhand.render("ab", letter_spacing=3)


@pytest.mark.parametrize("function", FUNCTIONS + [longhand.missing_characters])
def test_bad_calls(function):
    for text in [None, 1, 1.5, ["a"], ("a",), {"a"}, object()]:
        with pytest.raises(TypeError, match=r"the text must be a str or a bytes-like object, not \w+"):
            function(text)
    with pytest.raises(TypeError):
        function()
    with pytest.raises(TypeError):
        function("a", "b")
    with pytest.raises(TypeError):
        function(text="a")  # positional only
    with pytest.raises(TypeError):
        function("a", colour=1)
