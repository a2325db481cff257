"""Calls that re-enter the module from a finalizer, the GIL while a long text is
drawn, and the memory a failed render leaves behind."""

import ctypes
import gc
import os
import subprocess
import sys
import threading

import pytest

import longhand

# A text whose missing characters fill the thread's list, and what it gives.
TEXT = "x\U0001F600 \u2603"
EXPECTED = ["\U0001F600", "\u2603"]
# A result of more than a MiB: after it the thread's lettering is let go.
BIG = "Long line of words " * 4000


class Cycle:
    """Garbage that only the collector frees, and that renders when it is."""

    def __init__(self, action):
        self.me = self
        self.action = action

    def __del__(self):
        self.action()


# What a finalizer does: render into the same thread's lettering again, or
# render something large enough that the lettering is freed afterwards.
ACTIONS = {
    "missing again": lambda: longhand.missing_characters("\u0416\u0416"),
    "render again": lambda: longhand.render("\u0416 drawn \u2654"),
    "large render": lambda: longhand.render_input(BIG),
    "failed render": lambda: pytest.raises(longhand.OutputLimitError, longhand.render, "abc", output_limit=3),
}


@pytest.mark.parametrize("action", ACTIONS)
def test_a_finalizer_that_renders_during_a_call(action):
    # The collector runs at nearly every allocation of a tracked object, so
    # some of the cycles are freed while missing_characters builds its list.
    # Cycles kept alive for a while reach an older generation, whose
    # collections fall at other allocations than the youngest's.
    before = gc.get_threshold()
    results = []
    kept = []
    gc.set_threshold(1)
    try:
        for k in range(1000):
            kept.append(Cycle(ACTIONS[action]))
            if len(kept) > 7:
                del kept[: k % 5 + 1]
            results.append(longhand.missing_characters(TEXT))
            results.append(longhand.render(TEXT) == RENDERED)
    finally:
        gc.set_threshold(*before)
        kept.clear()
        gc.collect()
    wrong = [r for r in results if r is not True and r != EXPECTED]
    assert wrong == [], f"{len(wrong)} wrong results, the first {wrong[0]!r}"
    assert results.count(False) == 0


RENDERED = longhand.render(TEXT)


def test_the_reentrant_call_under_address_sanitizer():
    """The same calls in a child process whose extension is built with
    AddressSanitizer: LONGHAND_ASAN_LIB is the folder holding that build and
    LONGHAND_ASAN_RUNTIME the runtime to preload (python/run-tests.sh sets both)."""
    lib = os.environ.get("LONGHAND_ASAN_LIB")
    runtime = os.environ.get("LONGHAND_ASAN_RUNTIME")
    if not lib or not runtime:
        pytest.fail("set LONGHAND_ASAN_LIB and LONGHAND_ASAN_RUNTIME (python/run-tests.sh does)")
    code = (
        "import sys, pytest; sys.exit(pytest.main(['-q', '-s', '-p', 'no:cacheprovider', "
        f"{__file__!r} + '::test_a_finalizer_that_renders_during_a_call']))"
    )
    env = {**os.environ, "PYTHONPATH": lib, "LD_PRELOAD": runtime,
           "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=0:exitcode=99", "PYTHONDONTWRITEBYTECODE": "1"}
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, env=env, timeout=600,
                          cwd=os.path.dirname(__file__))
    report = (done.stdout + done.stderr).decode(errors="replace")
    assert done.returncode == 0, report[report.find("ERROR:"):][:3000] or report[-3000:]


# Texts long enough that drawing them lets other threads run.
LONG = "Threads run while this is drawn " * 20000
LONG_CALLS = {
    "render": lambda: longhand.render(LONG),
    "render_input": lambda: longhand.render_input(LONG),
    "render with a width": lambda: longhand.render(LONG, width=80),
    "missing_characters": lambda: longhand.missing_characters(LONG),
}


@pytest.mark.parametrize("call", LONG_CALLS)
def test_other_threads_run_while_a_long_text_is_drawn(call):
    # A thread counts while this one draws. With a long switch interval a
    # thread that holds the GIL keeps it until it waits: if drawing kept it,
    # the counter could not move at all during the call; with the GIL let go
    # it runs from the moment the drawing starts until this thread takes the
    # GIL back, half a second later.
    count = 0
    started = threading.Event()
    stop = False

    def counter():
        nonlocal count
        started.set()
        while not stop:
            count += 1

    interval = sys.getswitchinterval()
    sys.setswitchinterval(0.5)
    thread = threading.Thread(target=counter)
    try:
        thread.start()
        started.wait()
        before = count
        LONG_CALLS[call]()
        during = count - before
    finally:
        stop = True
        thread.join()
        sys.setswitchinterval(interval)
    assert during > 1000, f"the counting thread ran {during} times while the text was drawn"


class mallinfo2(ctypes.Structure):
    _fields_ = [(name, ctypes.c_size_t) for name in
                ("arena", "ordblks", "smblks", "hblks", "hblkhd", "usmblks", "fsmblks", "uordblks", "fordblks",
                 "keepcost")]


def allocated_bytes():
    """The bytes malloc has handed out and not yet been given back, whether
    or not freed memory went back to the system."""
    libc = ctypes.CDLL(None)
    libc.mallinfo2.restype = mallinfo2
    info = libc.mallinfo2()
    return info.uordblks + info.hblkhd


# Renders that grow the thread's rows by tens of MiB and then fail.
FAILING = {
    "input past its limit": lambda: longhand.render_input("a\n" * 20000, tail_length=3000, output_limit=32 << 20),
    "wrapped past its limit": lambda: longhand.render("a " * 20000, tail_length=3000, width=4000,
                                                      output_limit=32 << 20),
}


@pytest.mark.parametrize("call", FAILING)
def test_a_failed_render_gives_back_the_memory_it_grew(call):
    longhand.render("warm")  # the thread's lettering exists and is small
    before = allocated_bytes()
    with pytest.raises(longhand.OutputLimitError):
        FAILING[call]()
    kept = allocated_bytes() - before
    assert kept < 4 << 20, f"{kept >> 20} MiB kept after a failed render"
