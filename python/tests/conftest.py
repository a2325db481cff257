"""The native program, whose bytes every result is compared with."""

import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


def program_path():
    return pathlib.Path(os.environ.get("LONGHAND_BIN") or ROOT / "build-ci" / "longhand")


class Program:
    """Runs the program: `message` with the text as its argument, `input` with
    the text on standard input. Both give the program's standard output."""

    def __init__(self, path):
        self.path = str(path)

    def run(self, args, stdin=b"", limit=None):
        def limit_memory():
            import resource

            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

        return subprocess.run(
            [self.path, *args],
            input=stdin,
            capture_output=True,
            timeout=120,
            preexec_fn=limit_memory if limit else None,
        )

    @staticmethod
    def args(letter_spacing, tail_length):
        return ["-i", str(letter_spacing), "-t", str(tail_length)]

    def message(self, text, letter_spacing=1, tail_length=1):
        """The text as one argument: not empty, without NUL, not an option."""
        text = text.encode() if isinstance(text, str) else bytes(text)
        assert text and b"\0" not in text and not text.startswith(b"-"), text
        done = self.run([*self.args(letter_spacing, tail_length), text])
        assert done.returncode == 0, done.stderr
        return done.stdout

    def input(self, text, letter_spacing=1, tail_length=1):
        text = text.encode() if isinstance(text, str) else bytes(text)
        done = self.run(self.args(letter_spacing, tail_length), stdin=text)
        assert done.returncode == 0, done.stderr
        return done.stdout


@pytest.fixture(scope="session")
def program():
    path = program_path()
    if not os.access(path, os.X_OK):
        pytest.fail(f"no longhand program at {path}: build it (cmake --workflow --preset ci) or set LONGHAND_BIN")
    return Program(path)

