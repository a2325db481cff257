"""The longhand-text command, as `python -m longhand` and as the wheel's console
script, against the shared table of invocations and the native command."""

import fcntl
import re
import shlex
import os
import pathlib
import pty
import struct
import subprocess
import sys
import termios

import pytest

from conftest import ROOT, program_path

TABLE = ROOT / "tests" / "invocations.json"
RUNNER = ROOT / "tests" / "run_invocations.py"
BUILD = program_path().parent
NATIVE = BUILD / "longhand-text"
LETTERING = BUILD / "tests" / "lettering"
SCRIPT = pathlib.Path(sys.executable).parent / "longhand-text"

COMMANDS = {
    "python -m longhand": [sys.executable, "-m", "longhand"],
    "console script": [str(SCRIPT)],
}


@pytest.fixture(scope="module")
def native():
    for tool in (NATIVE, LETTERING):
        if not os.access(tool, os.X_OK):
            pytest.fail(f"no {tool}: build it (cmake --workflow --preset ci)")
    return str(NATIVE)


@pytest.mark.parametrize("command", COMMANDS)
def test_the_shared_table(native, program, command):
    done = subprocess.run([sys.executable, str(RUNNER), "--table", str(TABLE), "--longhand", program.path,
                           "--lettering", str(LETTERING), "--", *COMMANDS[command]],
                          capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stdout + done.stderr
    last = done.stdout.splitlines()[-1]
    passed, total = last.split(" invocations passed")[0].split(" of ")
    assert passed == total and int(total) >= 50, last


# Command lines whose parsing getopt_long decides: abbreviations, clusters,
# values that look like options, options after operands, "--", and each
# usage error. Expected: whatever the native command does with them.
COMMAND_LINES = [
    ["-w", "40", "Hello, world and more words"], ["-cw60", "Hi"], ["-rw", "60", "Hi"], ["--wid=30", "a b c"],
    ["--frob"], ["--frob=1"], ["-Z"], ["-cZ", "x"], ["-w"], ["--width"], ["--wid"], ["-cw"],
    ["--left=x", "a"], ["--l", "a"], ["--le", "a"], ["--lim=5", "ab"], ["--p", "x"],
    ["-w", "abc", "x"], ["--width=abc", "x"], ["-w", "-3", "x"], ["-w", "--left", "x"], ["-5"], ["-w", "--", "x"],
    ["--comment", "--", "hi"], ["--comment=--", "hi"], ["--comment", "#", "hi"], ["--comment=/*", "*/"],
    ["--comment=//", "a\\"], ["--comment=bogus", "x"], ["--comment"],
    ["--format=svg", "--ink=red", "--background=none", "hi"], ["--format=pdf", "x"], ["--ink=#12345", "--format=svg", "x"],
    ["--missing=error", "x\U0001F600"], ["--missing=ignore", "x\U0001F600"], ["x\U0001F600 \u2603 \U0001F600"],
    ["--missing=bogus", "a"], ["--help"], ["-h", "--frob"], ["--version"], ["--he"], ["--vers"], ["--version=3"],
    ["--", "-x"], ["a", "-c", "b"], ["a", "--", "-c", "b"], ["-"], ["-", "-"], [""], ["", ""],
    ["-w", "1", "abc"], ["-w", "2", "abc"], ["-w", "2147483647", "a"], ["-w", "2147483648", "a"],
    ["-i", "2147483647", "ab"], ["-t", "2147483647", "a"], ["--limit=10", "ab"], ["--limit=0", "ab"],
    ["--program", "\u00e91"], ["-p"], ["-pw40"], ["-t"], ["-ti"], ["--tail=5", "-i3", "ab cd"],
    ["-w", "0", "long text " * 30], ["-c", "-w", "0", "x"], ["-r", "-l", "-w", "50", "a"],
    ["Jos\u00e9 M\u00fcller, Stra\u00dfe 101, 10:30"], ["tab\tgap"], ["\udcff"],
    # Two usage errors: the first from the left is the one reported.
    ["--frob", "-w", "abc", "x"], ["-w", "abc", "--frob", "x"], ["-w", "abc", "--l", "x"], ["--l", "-w", "abc"],
    ["-Z", "-w", "abc"], ["-w", "abc", "-Z"], ["--left=1", "-w", "abc"], ["-w", "abc", "--left=1"],
    ["a", "-Z"], ["--comment=bad", "--frob"], ["-w", "abc", "--help"], ["--version", "--frob"], ["-cZw", "abc"],
    ["--frob=3", "-w"], ["--frob", "--", "-w"], ["--", "--frob"], ["-h", "-Z"], ["-5", "-w", "x"],
]
STDIN = b"line one\nline two\n\npara \xff two\twith a tab\n" + b"word " * 40 + b"\n\xe2\x80"


@pytest.mark.parametrize("args", COMMAND_LINES, ids=[" ".join(a)[:40] for a in COMMAND_LINES])
@pytest.mark.parametrize("columns, posix", [(None, False), ("50", False), (None, True)],
                         ids=["", "COLUMNS=50", "POSIXLY_CORRECT"])
def test_the_same_as_the_native_command(native, args, columns, posix):
    env = {k: v for k, v in os.environ.items() if k not in ("COLUMNS", "POSIXLY_CORRECT")}
    if columns:
        env["COLUMNS"] = columns
    if posix:
        env["POSIXLY_CORRECT"] = "1"
    argv = [os.fsencode(a) for a in args]
    want = subprocess.run([native, *argv], input=STDIN, capture_output=True, env=env)
    for command in COMMANDS.values():
        got = subprocess.run([*command, *argv], input=STDIN, capture_output=True, env=env)
        assert (got.returncode, got.stderr) == (want.returncode, want.stderr)
        assert got.stdout == want.stdout


def on_terminal(command, columns, env):
    """Runs the command with standard output on a pseudo-terminal that says it
    has `columns` columns; gives its exit status and what the terminal got."""
    leader, follower = pty.openpty()
    fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=follower, stderr=subprocess.PIPE,
                               env=env)
    os.close(follower)
    seen = b""
    while True:
        try:
            data = os.read(leader, 65536)
        except OSError:  # EIO: every writer has closed the terminal
            break
        if not data:
            break
        seen += data
    os.close(leader)
    err = process.stderr.read()
    process.stderr.close()
    return process.wait(), seen, err


@pytest.mark.parametrize("columns, env_columns", [(50, None), (120, "40"), (0, "40"), (0, None)],
                         ids=["50 columns", "the terminal over COLUMNS", "width 0: COLUMNS", "width 0: 80"])
def test_the_terminals_width(native, program, columns, env_columns):
    env = {k: v for k, v in os.environ.items() if k != "COLUMNS"}
    if env_columns:
        env["COLUMNS"] = env_columns
    text = "Joined-up handwriting, in ASCII, in a terminal of its own width."
    want = on_terminal([native, text], columns, env)
    for command in COMMANDS.values():
        assert on_terminal([*command, text], columns, env) == want
    # And the width is the one the rules give: the terminal's, else COLUMNS, else 80.
    width = columns or int(env_columns or 80)
    lettering = subprocess.run([str(LETTERING), "-w", str(width), "--full"], input=text.encode(),
                               capture_output=True, check=True).stdout
    assert want == (0, lettering.replace(b"\n", b"\r\n"), b"")


@pytest.mark.parametrize("command", COMMANDS)
def test_a_closed_pipe_ends_the_command_as_the_native_ones(native, command, tmp_path):
    # Standard input is a file, so that nothing here waits on the command.
    source = tmp_path / "input"
    source.write_bytes(b"a long text on a closed pipe\n" * 20000)

    def ended_by_closed_pipe(argv):
        with open(source, "rb") as stdin:
            process = subprocess.Popen(argv, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        process.stdout.read(1)
        process.stdout.close()
        err = process.stderr.read()
        process.stderr.close()
        return process.wait(), err

    assert ended_by_closed_pipe([*COMMANDS[command], "-w", "80"]) == ended_by_closed_pipe([native, "-w", "80"])


def test_the_readme_example_of_the_command(native):
    readme = (ROOT / "python" / "README.md").read_text()
    line, shown = re.search(r"```sh\n\$ (longhand-text [^\n]*)\n(.*?)```", readme, re.DOTALL).groups()
    args = shlex.split(line)[1:]
    assert subprocess.run([native, *args], capture_output=True, check=True).stdout.decode() == shown
    for command in COMMANDS.values():
        assert subprocess.run([*command, *args], capture_output=True, check=True).stdout.decode() == shown


def peak_kib(argv, word, repeat, count):
    """Runs argv with `count` chunks of `repeat` copies of `word` on standard
    input, output thrown away; gives its exit status and its peak resident
    memory."""
    code = (
        "import resource, subprocess, sys\n"
        "p = subprocess.Popen(sys.argv[4:], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)\n"
        "chunk = bytes.fromhex(sys.argv[1]) * int(sys.argv[2])\n"
        "for _ in range(int(sys.argv[3])):\n"
        "    p.stdin.write(chunk)\n"
        "p.stdin.close()\n"
        "print(p.wait(), resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
    )
    done = subprocess.run([sys.executable, "-c", code, word.hex(), str(repeat), str(count), *argv], capture_output=True,
                          text=True, check=True, timeout=600)
    status, peak = done.stdout.split()
    return int(status), int(peak)


def test_a_100_mb_line_in_flat_memory():
    # One line of 100 MiB with a width: drawn block by block as it streams.
    command = COMMANDS["python -m longhand"]
    small = peak_kib([*command, "-w", "80"], b"word ", 1, 1)
    big = peak_kib([*command, "-w", "80"], b"word ", 13108, 1600)
    assert small[0] == 0 and big[0] == 0
    assert big[1] - small[1] < 32 * 1024, f"{small[1]} KiB for one word, {big[1]} KiB for 100 MiB"
