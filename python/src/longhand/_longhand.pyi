from typing import Literal, Optional, Union

from _typeshed import ReadableBuffer

# What the renderer takes: a str (UTF-8 text) or any bytes-like object, an
# array.array, mmap or ctypes array among them.
_Text = Union[str, ReadableBuffer]
_Repertoire = Optional[Literal["full", "program"]]

__version__: str
#: The largest letter_spacing, tail_length or width: 2147483647.
MAX_SETTING: int
#: Input mode's chunks are at most this many bytes: 254.
MAX_CHUNK: int

class OutputLimitError(ValueError):
    """The result would take more bytes than output_limit."""
    limit: int

class WidthTooSmallError(ValueError):
    """A character of the text is wider than the width."""
    width: int

def render(
    text: _Text,
    /,
    *,
    letter_spacing: int = 1,
    tail_length: int = 1,
    repertoire: _Repertoire = None,
    width: int = 0,
    output_limit: Optional[int] = None,
) -> str:
    """What `longhand -i letter_spacing -t tail_length "text"` prints: one block of six rows."""

def render_input(
    text: _Text,
    /,
    *,
    letter_spacing: int = 1,
    tail_length: int = 1,
    repertoire: _Repertoire = None,
    width: int = 0,
    output_limit: Optional[int] = None,
) -> str:
    """What the program prints with the text on its standard input: a block per chunk."""

def missing_characters(text: _Text, /, *, repertoire: _Repertoire = None) -> list[str]:
    """The characters without a glyph, each once, in the order of their first appearance."""
