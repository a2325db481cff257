from typing import Literal, Optional, Tuple, Union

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

# The longhand-text command's engine (see longhand.command). Every text it
# takes or gives is bytes, as the command line and the streams are.
#: The options as (long name, short letter or "", takes a value).
COMMAND_OPTIONS: Tuple[Tuple[str, str, bool], ...]
COMMAND_HELP: bytes
COMMAND_VERSION: bytes

class Engine:
    def __init__(self) -> None: ...
    def set_option(self, name: bytes, value: bytes, /) -> bool: ...
    def unknown_option(self, as_typed: bytes, /) -> None: ...
    def missing_value(self, as_typed: bytes, /) -> None: ...
    def unexpected_value(self, as_typed: bytes, /) -> None: ...
    def wants_help(self) -> bool: ...
    def wants_version(self) -> bool: ...
    def add_operand(self, arg: bytes, /) -> None: ...
    def reads_standard_input(self) -> bool: ...
    def start(self, terminal_columns: int, columns_env: bytes, /) -> None: ...
    def width(self) -> int: ...
    def feed(self, data: bytes, offset: int, /) -> int: ...
    def operand_text(self) -> bytes: ...
    def finish(self) -> None: ...
    def take(self) -> Tuple[bytes, bytes]: ...
    def stopped(self) -> bool: ...
    def exit_status(self) -> int: ...
    def fail(self, what: bytes, detail: bytes, /) -> None: ...
