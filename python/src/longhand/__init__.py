"""Text in joined-up handwriting drawn with ASCII characters.

    >>> import longhand
    >>> print(longhand.render("Hello, world"), end="")
     _    _     _  _                         _
    ( /   /    // //                        //   /
     /---/ _  // // ___            ____    // __/
    /   /_(/_(/_(/_(_) o    (_(_/_(_) / '_(/_(_/_
                       '
    <BLANKLINE>
    >>> longhand.missing_characters("Snow \u2603, 2 \U0001F600")
    ['\u2603', '\U0001f600']

render() gives what the longhand program prints for a message, render_input()
what it prints for the same text on its standard input, both as str; and
missing_characters() lists the characters that have no glyph. Every result
holds exactly the program's bytes: one character per column, trailing spaces
kept, six rows per block.

A str is drawn as UTF-8 text, in the full repertoire unless repertoire says
otherwise; bytes, a bytearray or another bytes-like object is drawn as the
program draws a file, in the program's repertoire by default.

The renderer is the program's own C++ core. Each thread renders on its own,
and other threads run while a long text is being drawn.
"""

# Absolute, so that `python -m doctest` can load this file on its own.
from longhand._longhand import (
    MAX_CHUNK,
    MAX_SETTING,
    OutputLimitError,
    WidthTooSmallError,
    __version__,
    missing_characters,
    render,
    render_input,
)

__all__ = [
    "MAX_CHUNK",
    "MAX_SETTING",
    "OutputLimitError",
    "WidthTooSmallError",
    "missing_characters",
    "render",
    "render_input",
]
