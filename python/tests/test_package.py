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


def test_version_is_the_projects():
    cmake = (ROOT / "CMakeLists.txt").read_text()
    version = re.search(r"project\(longhand VERSION (\S+)", cmake).group(1)
    assert longhand.__version__ == version
    assert importlib.metadata.version("longhand") == version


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
    """The Python section's code and the output shown after it."""
    readme = (ROOT / "README.md").read_text()
    section = readme[readme.index("\n## Python\n"):]
    section = section[:section.index("\n## ", 1)]
    code, shown = re.search(r"```python\n(.*?)```\n+```\n(.*?)```", section, re.DOTALL).groups()
    return code, shown


def test_the_readme_example(program):
    code, shown = readme_example()
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, check=True)
    assert done.stdout.decode() == shown
    assert done.stdout == program.message("Hello, world") + program.input("Joined\nup", 2, 3)


WHEEL = os.environ.get("LONGHAND_WHEEL")


@pytest.mark.skipif(not WHEEL, reason="set LONGHAND_WHEEL to a built wheel (python/run-tests.sh does)")
def test_the_wheel(program, tmp_path):
    wheel = pathlib.Path(WHEEL)
    assert wheel.stat().st_size <= 100 * 1024
    assert wheel.name.endswith("-cp39-abi3-linux_x86_64.whl") or "-cp39-abi3-" in wheel.name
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
