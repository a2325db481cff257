"""Memory, threads and settings too large for memory."""

import itertools
import os
import resource
import subprocess
import sys
import threading
import tracemalloc

import pytest

import longhand

MAX = 2147483647


# A result of about 1.5 MB: after it, the thread's buffers are let go.
BIG = "Long line of words " * 4000


def calls():
    """A mix of calls: every type of text and every error path."""
    return [
        lambda: longhand.render("Hello, world"),
        lambda: longhand.render_input(b"two\nlines\n", letter_spacing=2),
        lambda: longhand.render(bytearray(b"bytes"), tail_length=4),
        lambda: longhand.render(memoryview(b"view")),
        lambda: longhand.render("a\ud800b"),
        lambda: longhand.missing_characters("1 2 3 x\U0001F600"),
        lambda: longhand.render_input("Chunked text " * 100),
        lambda: longhand.render("limit", output_limit=10),
        lambda: longhand.render("x", letter_spacing=-1),
        lambda: longhand.render(3),
        lambda: longhand.render("wide", width=10_000),
    ]


def run_calls(n):
    mix = calls()
    for k in range(n):
        try:
            if k % 1000 == 999:
                longhand.render_input(BIG)
            else:
                mix[k % len(mix)]()
        except (ValueError, TypeError):
            pass


def test_memory_does_not_grow_over_100000_calls():
    run_calls(2000)  # every cache and free list at its size
    peak_before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss  # KiB on Linux
    tracemalloc.start()
    try:
        before, _ = tracemalloc.get_traced_memory()
        run_calls(100_000)
        after, _ = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    peak_after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    assert after - before < 64 * 1024, f"{after - before} bytes of Python objects kept"
    assert peak_after - peak_before < 4 * 1024, f"peak RSS grew by {peak_after - peak_before} KiB"


def test_threads_give_the_programs_bytes(program):
    # Long texts release the GIL while they are drawn; short ones do not.
    cases = [
        ("Hello, world", {}, False),
        ("Threads " * 3000, {"letter_spacing": 2}, True),
        ("many\nshort\nlines\n" * 300, {"tail_length": 3}, True),
        ("spaced out", {"letter_spacing": 5000}, False),
        ("x", {"tail_length": 100_000}, True),
    ]
    expected = []
    for text, s, chunked in cases:
        args = (s.get("letter_spacing", 1), s.get("tail_length", 1))
        expected.append(program.input(text, *args) if chunked else program.message(text, *args))
    failures = []
    start = threading.Barrier(8)

    def work(seed):
        start.wait()
        for k in range(60):
            index = (seed + k) % len(cases)
            text, s, chunked = cases[index]
            function = longhand.render_input if chunked else longhand.render
            data = text.encode() if k % 2 else text
            if function(data, repertoire="program", **s).encode() != expected[index]:
                failures.append((seed, k))

    threads = [threading.Thread(target=work, args=(seed,)) for seed in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert failures == []


# A text with two glyphs and a huge letter spacing, or any word end with a
# huge tail, needs rows of 2 GB or more; under a 1.5 GB address space limit
# the program prints "out of memory" and the library raises MemoryError.
# Both settings at their largest over texts that need no room are drawn.
HUGE = [
    ("ab", MAX, 0),
    ("a b", MAX, 0),
    ("a", 0, MAX),
    ("ab", MAX, MAX),
    ("a", MAX, 0),
    ("_", MAX, MAX),
    ("  ", MAX, MAX),
    ("x\ny", 0, 0),
]
LIMIT = 1536 * 1024 * 1024

CHILD = r"""
import resource, sys
resource.setrlimit(resource.RLIMIT_AS, ({limit}, {limit}))
import longhand
function = longhand.render_input if sys.argv[4] == "input" else longhand.render
try:
    out = function(sys.argv[1], letter_spacing=int(sys.argv[2]), tail_length=int(sys.argv[3]), repertoire="program")
except MemoryError:
    sys.stdout.write("MemoryError")
else:
    sys.stdout.write("ok\n" + out)
"""


@pytest.mark.parametrize("mode", ["message", "input"])
@pytest.mark.parametrize("text, letter_spacing, tail_length", HUGE)
def test_huge_settings_as_the_program(program, text, letter_spacing, tail_length, mode):
    args = program.args(letter_spacing, tail_length)
    if mode == "message":
        native = program.run([*args, text], limit=LIMIT)
    else:
        native = program.run(args, stdin=text.encode(), limit=LIMIT)
    child = subprocess.run(
        [sys.executable, "-c", CHILD.format(limit=LIMIT), text, str(letter_spacing), str(tail_length), mode],
        capture_output=True, timeout=120, env={**os.environ, "PYTHONDONTWRITEBYTECODE": "1"})
    assert child.returncode == 0, child.stderr
    if native.returncode == 0:
        assert child.stdout == b"ok\n" + native.stdout
    else:
        assert native.stderr.endswith(b": out of memory\n")
        assert child.stdout == b"MemoryError"
