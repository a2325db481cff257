"""longhand-text: the text people type, laid out for the terminal.

The same command as the C++ program of that name: `python -m longhand` and the
`longhand-text` console script run it. Every rule (the options' checks and
messages, help and version, paragraphs, wrapping, alignment, comments, SVG,
warnings, limits, exit statuses) is the core's command engine; this module
splits the command line with argparse, asks the terminal's width, and moves
bytes.
"""

import argparse
import os
import signal
import sys

from longhand._longhand import COMMAND_HELP, COMMAND_OPTIONS, COMMAND_VERSION, Engine

__all__ = ["main", "terminal_columns"]

# Bytes read from standard input at a time.
_READ_SIZE = 64 * 1024


class _Stop(Exception):
    """The engine has a usage error to report."""


def _option_names():
    """The short letters and the long names, each with whether it takes a value."""
    letters = {letter: takes_value for _, letter, takes_value in COMMAND_OPTIONS if letter}
    names = {"--" + name: takes_value for name, _, takes_value in COMMAND_OPTIONS}
    return letters, names


def _long_match(word, names):
    """The long option a word names, as getopt_long finds it: the exact name,
    or the only one it begins. None when unknown or ambiguous."""
    typed = word.split("=", 1)[0]
    if typed in names:
        return typed
    found = [name for name in names if name.startswith(typed)]
    return found[0] if len(found) == 1 else None


def _getopt_words(args):
    """The arguments as argparse should see them, and the first option that
    does not exist: (its index among them, as typed), or None.

    getopt_long takes the word after an option that needs a value as that
    value, whatever it starts with (`-w -3`, `--comment --`); argparse would
    take such a word for another option. Joined as `-w-3` or `--comment=--`,
    argparse reads them as getopt_long does. And getopt_long stops at the
    first unknown or ambiguous option, where argparse would go on to the
    options after it: the caller parses only the words before it.
    """
    letters, names = _option_names()
    # With POSIXLY_CORRECT set, getopt_long takes every word from the first
    # TEXT on as a TEXT.
    in_order = "POSIXLY_CORRECT" in os.environ
    out = []
    unknown = None
    i = 0
    while i < len(args):
        word = args[i]
        i += 1
        if word == "--":
            out.extend(args[i - 1:])
            break
        if in_order and (word == "-" or not word.startswith("-")):
            out.extend(["--", *args[i - 1:]])
            break
        if word.startswith("--"):
            name = _long_match(word, names)
            if name is None:
                unknown = unknown or (len(out), _typed(word))
            elif names[name] and "=" not in word and i < len(args):
                out.append(word + "=" + args[i])
                i += 1
                continue
        elif word.startswith("-") and len(word) > 1:
            # A cluster such as -cw: a value follows the letter that takes it.
            for k in range(1, len(word)):
                if word[k] not in letters:
                    unknown = unknown or (len(out), os.fsencode("-" + word[k]))
                    break
                if letters[word[k]]:
                    if k == len(word) - 1 and i < len(args):
                        word += args[i]
                        i += 1
                    break
        out.append(word)
    return out, unknown


def _typed(word):
    return os.fsencode(word.split("=", 1)[0])


class _Parser(argparse.ArgumentParser):
    """argparse, its usage errors given to the engine to word."""

    def __init__(self, engine, args):
        super().__init__(prog="longhand-text", add_help=False, allow_abbrev=True, exit_on_error=False)
        self.engine = engine
        self.args = args

    def error(self, message):
        self.report(message)
        raise _Stop

    def report(self, message, option=None):
        """The usage error argparse found, as the parser's call to the engine."""
        e = self.engine
        if message.startswith("unrecognized arguments: "):
            word = self.unknown[0] if self.unknown else message.split(": ", 1)[1].split(" ")[0]
            e.unknown_option(_typed(word) if word.startswith("--") else os.fsencode(word[:2]))
        elif message.startswith("ambiguous option: "):
            e.unknown_option(_typed(message.split(": ", 1)[1].split(" could match", 1)[0]))
        elif message.startswith("expected one argument"):
            e.missing_value(self.as_typed(option))
        elif message.startswith("ignored explicit argument "):
            typed = self.as_typed(option)
            if typed.startswith(b"--"):
                e.unexpected_value(typed)
            else:
                # -cZ: the letters after a flag are options of their own.
                e.unknown_option(b"-" + os.fsencode(message.split("'", 2)[1][0]))
        else:
            e.unknown_option(os.fsencode(message))

    def as_typed(self, option):
        """How an option that argparse names as '-w/--width' was typed."""
        names = option.split("/") if option else []
        short = [n for n in names if not n.startswith("--")]
        long = [n for n in names if n.startswith("--")]
        for word in reversed(self.args):
            if word == "--":
                continue
            if word.startswith("--") and long and long[0].startswith(word.split("=", 1)[0]) and len(word) > 2:
                return _typed(word)
            if short and word.startswith("-") and not word.startswith("--") and short[0][1] in word[1:]:
                return os.fsencode(short[0])
        return os.fsencode(long[0] if long else option or "")


class _Option(argparse.Action):
    """Gives one option, as it is met, to the engine."""

    def __init__(self, option_strings, dest, long_name, **kwargs):
        super().__init__(option_strings, dest, **kwargs)
        self.long_name = long_name

    def __call__(self, parser, namespace, values, option_string=None):
        if self.nargs != 0 and not isinstance(values, str):
            # argparse drops a value that is exactly "--" (--comment=--),
            # taking it for the end of the options.
            values = "--"
        value = b"" if self.nargs == 0 else os.fsencode(values)
        if not parser.engine.set_option(self.long_name.encode(), value):
            raise _Stop


def _parse(engine, argv):
    """Reads the command line into the engine; False on a usage error."""
    args, first_unknown = _getopt_words(argv)
    if first_unknown is not None:
        args = args[:first_unknown[0]]
    # After "--" every word is a TEXT; argparse's intermixed parsing would
    # still read the words after it as options.
    after = []
    if "--" in args:
        at = args.index("--")
        args, after = args[:at], args[at + 1:]
    parser = _Parser(engine, args)
    parser.unknown = []
    for name, letter, takes_value in COMMAND_OPTIONS:
        flags = (["-" + letter] if letter else []) + ["--" + name]
        parser.add_argument(*flags, action=_Option, long_name=name, nargs=None if takes_value else 0,
                            dest="option_" + name.replace("-", "_"), default=argparse.SUPPRESS)
    parser.add_argument("text", nargs="*")
    # getopt_long reads a word such as -5 as an option; argparse, for a parser
    # without options that look like numbers, as an operand.
    parser._has_negative_number_optionals.append(True)
    try:
        namespace, unknown = parser.parse_known_intermixed_args(args)
        if unknown:
            parser.unknown = unknown
            parser.error("unrecognized arguments: " + " ".join(unknown))
    except argparse.ArgumentError as error:
        parser.report(error.message, error.argument_name)
        return False
    except _Stop:
        return False
    if first_unknown is not None:
        engine.unknown_option(first_unknown[1])
        return False
    for text in namespace.text + after:
        engine.add_operand(os.fsencode(text))
    return not engine.stopped()


def terminal_columns(stream=None):
    """Standard output's columns when it is a terminal that knows them, else 0."""
    stream = sys.stdout if stream is None else stream
    try:
        if not stream.isatty():
            return 0
        return os.get_terminal_size(stream.fileno()).columns
    except (OSError, ValueError, AttributeError):
        return 0


def _write(fd, data):
    view = memoryview(data)
    while view:
        view = view[os.write(fd, view):]


class _WriteError(Exception):
    pass


def _run(argv):
    engine = Engine()
    if not _parse(engine, argv):
        _, err = engine.take()
        _write(2, err)
        return engine.exit_status()
    if engine.wants_help() or engine.wants_version():
        try:
            _write(1, COMMAND_HELP if engine.wants_help() else COMMAND_VERSION)
        except OSError as error:
            engine.fail(b"write error", os.fsencode(os.strerror(error.errno)))
            _write(2, engine.take()[1])
            return 1
        return 0
    engine.start(terminal_columns(), os.environb.get(b"COLUMNS", b""))
    if engine.stopped():
        _write(2, engine.take()[1])
        return engine.exit_status()

    def pass_on():
        out, err = engine.take()
        try:
            _write(1, out)
        except OSError as error:
            _write(2, err)
            engine.fail(b"write error", os.fsencode(os.strerror(error.errno)))
            _write(2, engine.take()[1])
            raise _WriteError from None
        _write(2, err)

    def feed_all(data):
        offset = 0
        while offset < len(data) and not engine.stopped():
            offset += engine.feed(data, offset)
            pass_on()

    try:
        if not engine.reads_standard_input():
            feed_all(engine.operand_text())
        else:
            while not engine.stopped():
                try:
                    data = os.read(0, _READ_SIZE)
                except OSError as error:
                    pass_on()
                    engine.fail(b"read error", os.fsencode(os.strerror(error.errno)))
                    _write(2, engine.take()[1])
                    return 1
                if not data:
                    break
                feed_all(data)
        if not engine.stopped():
            engine.finish()
        pass_on()
    except _WriteError:
        return 1
    return engine.exit_status()


def main(argv=None):
    """Runs longhand-text with argv (by default the command line's) and
    returns its exit status."""
    # As the C++ program: a closed pipe ends the command at once.
    if hasattr(signal, "SIGPIPE"):
        signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    return _run(sys.argv[1:] if argv is None else list(argv))
