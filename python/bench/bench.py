"""Times the installed longhand package beside the native core.

Usage: python3 python/bench/bench.py   (with longhand installed, e.g. in a venv)

Prints the time of render("Hello, world") per call, and on a 10 KB text the
package's nanoseconds per input byte against the native core's, which this
script compiles from ../core with g++ at -O3, as the extension is.
"""

import os
import pathlib
import random
import subprocess
import sys
import tempfile
import threading
import time
import timeit

import longhand

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]


def text_of(size, seed=7):
    """English-like lines of 30 to 100 characters."""
    rng = random.Random(seed)
    pool = ("the of and a to in is you that it he was for on are as with his they at be this have from or one "
            "had by word but not what all were we when your can said there use handwriting letter joined quickly "
            "brown fox jumps lazy dog zebra jazz").split()
    lines = []
    total = 0
    while total < size:
        width = rng.randrange(30, 101)
        line = rng.choice(pool).capitalize()
        while len(line) < width:
            line += " " + rng.choice(pool)
        line += rng.choice(".,!?;:")
        lines.append(line)
        total += len(line) + 1
    return ("\n".join(lines) + "\n")[:size]


def best(function, number, repeat=7):
    return min(timeit.repeat(function, number=number, repeat=repeat)) / number


def build_native(folder):
    binary = os.path.join(folder, "native")
    sources = [str(HERE / "native.cpp"), *sorted(str(p) for p in (ROOT / "core").glob("*.cpp"))]
    subprocess.run(["g++", "-std=c++20", "-O3", "-DNDEBUG", "-fno-exceptions", "-fno-rtti", "-I", str(ROOT),
                    "-I", str(ROOT / "core" / "include"), "-o", binary, *sources], check=True)
    return binary


def native(binary, path, layout):
    out = subprocess.run([binary, str(path), layout, "7", "200"], capture_output=True, check=True, text=True)
    return float(out.stdout.split()[0])


def main():
    hello = best(lambda: longhand.render("Hello, world"), 200_000)
    print(f'render("Hello, world"): {hello * 1e6:.2f} us per call')

    text = text_of(10_000)
    data = text.encode()
    with tempfile.TemporaryDirectory() as folder:
        binary = build_native(folder)
        path = os.path.join(folder, "text.txt")
        pathlib.Path(path).write_bytes(data)
        print(f"10 KB text ({len(data)} bytes, {len(longhand.render_input(text))} bytes of rows); ns per input byte:")
        print("| call | package | native core | ratio |")
        print("|---|---|---|---|")
        for layout, function, message in [("input", longhand.render_input, False), ("message", longhand.render, True)]:
            one_line = " ".join(text.split("\n")) if message else text
            for name, argument in [("str", one_line), ("bytes", one_line.encode())]:
                # Taken in turns, the best of each, so that a busy machine
                # slows both alike.
                core = t = float("inf")
                for _ in range(5):
                    core = min(core, native(binary, path, layout))
                    t = min(t, best(lambda: function(argument, repertoire="full"), 200) / len(data) * 1e9)
                print(f"| {function.__name__}, {name} | {t:.2f} | {core:.2f} | {t / core:.2f} x |")

    # Threads rendering 10 KB texts at once: the GIL is released while each draws.
    for count in (1, 4):
        rounds = 400

        def work():
            for _ in range(rounds):
                longhand.render_input(text)

        threads = [threading.Thread(target=work) for _ in range(count)]
        start = time.perf_counter()
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        took = time.perf_counter() - start
        print(f"{count} thread(s), {rounds} render_input calls each: {count * rounds * len(data) / took / 1e6:.0f} MB/s")


if __name__ == "__main__":
    sys.exit(main())
