# Builds the longhand package: one CPython extension, written against the
# limited API so that a single abi3 wheel serves CPython 3.9 and later, from the
# C++ core's own sources.
#
# In the source tree the core is compiled from ../core and the version read
# from ../CMakeLists.txt. An sdist carries a copy of the core (made when the
# sdist is) and its PKG-INFO, so that it builds anywhere.
import os
import re
import shutil

from setuptools import Extension, setup
from setuptools.command.sdist import sdist

here = os.path.dirname(os.path.abspath(__file__))
top = os.path.dirname(here)
in_tree = os.path.isfile(os.path.join(top, "CMakeLists.txt")) and os.path.isdir(os.path.join(top, "core"))
# The core directory and the one that holds it: the core includes its own
# headers as "core/...".
core_root = ".." if in_tree else "."


def project_version():
    """The C++ project's version: project(longhand VERSION x.y.z)."""
    if in_tree:
        with open(os.path.join(top, "CMakeLists.txt"), encoding="utf-8") as f:
            found = re.search(r"project\(\s*longhand\s+VERSION\s+([0-9][0-9.]*)", f.read())
        if not found:
            raise SystemExit("setup.py: no project(longhand VERSION ...) in ../CMakeLists.txt")
        return found.group(1)
    with open(os.path.join(here, "PKG-INFO"), encoding="utf-8") as f:
        found = re.search(r"^Version: (\S+)$", f.read(), re.MULTILINE)
    if not found:
        raise SystemExit("setup.py: neither ../CMakeLists.txt nor a PKG-INFO version")
    return found.group(1)


def core_files():
    """The core's sources and headers, relative to core_root."""
    names = []
    for folder, suffixes in (("core", (".cpp", ".hpp", ".inc")), ("core/include/longhand", (".hpp",))):
        for name in sorted(os.listdir(os.path.join(here, core_root, folder))):
            if name.endswith(suffixes):
                names.append(folder + "/" + name)
    return names


class sdist_with_core(sdist):
    """Puts the core's sources and the licence into the sdist."""

    def make_release_tree(self, base_dir, files):
        # The extension's sources outside this folder are the core's, copied
        # below to where an unpacked sdist looks for them.
        super().make_release_tree(base_dir, [f for f in files if not f.startswith("..")])
        if not in_tree:
            return  # an sdist of an sdist: the core is among its files already
        for name in core_files():
            target = os.path.join(base_dir, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(os.path.join(top, name), target)


# The wheel and the sdist ship the project's licence; in the source tree it
# lives one level up, and the copy here is not kept in git.
if in_tree:
    shutil.copy2(os.path.join(top, "LICENSE"), os.path.join(here, "LICENSE"))

version = project_version()
sources = ["ext/_longhand.cpp"]
sources += [os.path.join(core_root, n) for n in core_files() if n.endswith(".cpp")]

extension = Extension(
    "longhand._longhand",
    sources=sources,
    include_dirs=[core_root, os.path.join(core_root, "core", "include")],
    # A changed header rebuilds the extension from scratch.
    depends=[os.path.join(core_root, n) for n in core_files() if not n.endswith(".cpp")],
    define_macros=[
        ("Py_LIMITED_API", "0x03090000"),
        ("LONGHAND_PACKAGE_VERSION", '"%s"' % version),
        ("NDEBUG", None),
    ],
    # The core needs no exceptions and no run-time type information; without
    # debug information and with only the module's entry point exported, the
    # extension stays small.
    extra_compile_args=["-std=c++20", "-fno-exceptions", "-fno-rtti", "-O3", "-g0", "-fvisibility=hidden"],
    # Stripped of its symbol table. It still needs libstdc++ at run time, for
    # operator new and thread-local destructors.
    extra_link_args=["-s"],
    language="c++",
    py_limited_api=True,
)

setup(
    version=version,
    ext_modules=[extension],
    cmdclass={"sdist": sdist_with_core},
    options={"bdist_wheel": {"py_limited_api": "cp39"}},
)
