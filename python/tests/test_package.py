"""The package as installed: its version, its help, the README's example and
the wheel in a fresh virtual environment."""

import importlib.metadata
import inspect
import os
import pathlib
import re
import subprocess
import sys
import zipfile

import pytest

import longhand
from conftest import ROOT

# The package index's "longhand" is an unrelated project.
DISTRIBUTION = "longhand-ascii"
README = ROOT / "python" / "README.md"


def test_version_is_the_projects():
    cmake = (ROOT / "CMakeLists.txt").read_text()
    version = re.search(r"project\(longhand VERSION (\S+)", cmake).group(1)
    assert longhand.__version__ == version
    assert importlib.metadata.version(DISTRIBUTION) == version


def test_help_shows_signatures_and_docstrings():
    keywords = ["letter_spacing", "tail_length", "repertoire", "width", "output_limit"]
    for function in (longhand.render, longhand.render_input):
        signature = inspect.signature(function)
        assert list(signature.parameters) == ["text", *keywords]
        assert signature.parameters["text"].kind is inspect.Parameter.POSITIONAL_ONLY
        assert [signature.parameters[k].default for k in keywords] == [1, 1, None, 0, None]
        assert all(signature.parameters[k].kind is inspect.Parameter.KEYWORD_ONLY for k in keywords)
        assert "`longhand -i letter_spacing" in function.__doc__.replace("\n", " ")
    assert str(inspect.signature(longhand.missing_characters)) == "(text, /, *, repertoire=None)"
    assert "render" in longhand.__doc__
    assert issubclass(longhand.OutputLimitError, ValueError)
    assert issubclass(longhand.WidthTooSmallError, ValueError)
    assert longhand.OutputLimitError.__module__ == "longhand"
    assert longhand.MAX_SETTING == 2147483647 and longhand.MAX_CHUNK == 254


def test_typing_files_are_installed():
    folder = pathlib.Path(longhand.__file__).parent
    assert (folder / "py.typed").is_file()
    stub = (folder / "_longhand.pyi").read_text()
    for name in longhand.__all__:
        assert re.search(rf"^(def|class) {name}\b|^{name}: ", stub, re.MULTILINE), name


def readme_example():
    """The README's first code and the output shown after it."""
    code, shown = re.search(r"```python\n(.*?)```\n+```\n(.*?)```", README.read_text(), re.DOTALL).groups()
    return code, shown


def test_the_readme_example(program):
    code, shown = readme_example()
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, check=True)
    assert done.stdout.decode() == shown
    assert done.stdout == program.message("Hello, world") + program.input("Joined\nup", 2, 3)


def test_the_long_description_is_the_readme():
    metadata = importlib.metadata.metadata(DISTRIBUTION)
    assert metadata["Name"] == DISTRIBUTION
    assert metadata["Description-Content-Type"] == "text/markdown"
    assert metadata.get_payload().strip() == README.read_text().strip()


def test_doctest_of_the_module():
    # python -m doctest on the file itself, as a reader of the docstring would.
    done = subprocess.run([sys.executable, "-m", "doctest", "-v", longhand.__file__], capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    tried = re.search(r"^(\d+) passed and 0 failed\.$", done.stdout, re.MULTILINE)
    assert tried and int(tried.group(1)) >= 3, done.stdout


# Every kind of text the README says is accepted, and values that are not.
TYPED = """
import array, ctypes, mmap
import longhand
longhand.render("text")
longhand.render(b"bytes", letter_spacing=2)
longhand.render_input(bytearray(b"bytearray"), width=80, output_limit=None)
longhand.missing_characters(memoryview(b"view"), repertoire="full")
longhand.render(array.array("B", b"array"))
longhand.render(mmap.mmap(-1, 4))
longhand.render((ctypes.c_char * 4)())
rows: str = longhand.render("x")
names: list[str] = longhand.missing_characters("x")
"""
REFUSED = ["longhand.render(3)", "longhand.render('x', repertoire='other')", "longhand.render('x', width='80')",
           "longhand.render('x', 1)"]


def test_the_stub_under_mypy(tmp_path):
    def mypy(code):
        (tmp_path / "check.py").write_text(code)
        return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", os.devnull,
                               "check.py"], capture_output=True, text=True, cwd=tmp_path)

    done = mypy(TYPED)
    assert done.returncode == 0, done.stdout + done.stderr
    for line in REFUSED:
        done = mypy("import longhand\n" + line + "\n")
        assert done.returncode == 1 and "check.py:2: error:" in done.stdout, (line, done.stdout + done.stderr)


def test_the_extension_needs_only_the_c_and_cpp_runtimes():
    extension = pathlib.Path(longhand._longhand.__file__)
    dynamic = subprocess.run(["readelf", "-d", str(extension)], capture_output=True, text=True, check=True).stdout
    needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[(.*?)\]", dynamic))
    assert "libc.so.6" in needed
    assert needed <= {"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1", "ld-linux-x86-64.so.2"}, needed


WHEEL = os.environ.get("LONGHAND_WHEEL")


@pytest.mark.skipif(not WHEEL, reason="set LONGHAND_WHEEL to a built wheel (python/run-tests.sh does)")
def test_the_wheel(program, tmp_path):
    wheel = pathlib.Path(WHEEL)
    assert wheel.stat().st_size <= 100 * 1024
    assert wheel.name.startswith("longhand_ascii-") and "-cp39-abi3-" in wheel.name
    names = zipfile.ZipFile(wheel).namelist()
    assert {"longhand/__init__.py", "longhand/_longhand.pyi", "longhand/py.typed"} <= set(names)
    assert not [n for n in names if n.endswith((".cpp", ".hpp"))]
    # A fresh environment: nothing but the wheel installed.
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", str(venv)], check=True)
    python = venv / "bin" / "python"
    subprocess.run([python, "-m", "pip", "install", "--no-index", "--no-deps", "-q", wheel], check=True)
    done = subprocess.run([python, "-c", 'import longhand; print(longhand.render("Hello, world"), end="")'],
                          capture_output=True, check=True, cwd=tmp_path)
    assert done.stdout == program.message("Hello, world")
