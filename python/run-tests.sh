#!/bin/sh
# Builds the Python package's sdist and, from the unpacked sdist, its wheel;
# installs the wheel into a temporary virtual environment and runs the tests
# there against the native programs (build-ci/longhand, or LONGHAND_BIN, and
# longhand-text and tests/lettering beside it).
# Then installs the source tree with pip, as the README shows, and checks it.
#
# Needs Debian's python3-dev, python3-setuptools, python3-build, python3-pytest,
# python3-mypy and python3-venv; works offline. Usage: python/run-tests.sh [pytest args]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
python=${PYTHON:-/usr/bin/python3}
LONGHAND_BIN=${LONGHAND_BIN:-$root/build-ci/longhand}
export LONGHAND_BIN
if [ ! -x "$LONGHAND_BIN" ]; then
  echo "run-tests.sh: no program at $LONGHAND_BIN; run cmake --workflow --preset ci first" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# python -m build with neither --sdist nor --wheel makes the sdist and builds
# the wheel from it, away from the source tree.
"$python" -m build --no-isolation --outdir "$work/dist" "$here" > "$work/build.log" 2>&1 || {
  cat "$work/build.log" >&2
  exit 1
}
wheel=$(ls "$work"/dist/*.whl)
echo "built $(basename "$wheel"), $(wc -c < "$wheel") bytes, and $(basename "$work"/dist/*.tar.gz)"

# pytest comes from the system; the package only from the wheel.
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/python" -m pip install -q --no-index --no-deps "$wheel"

# The extension once more with AddressSanitizer, for the tests that run calls
# re-entering the module in a child process that preloads the runtime.
(cd "$here" && CFLAGS="-fsanitize=address -fno-omit-frame-pointer" LDFLAGS="-fsanitize=address" \
  "$python" setup.py -q build_ext --build-lib "$work/asan" --build-temp "$work/asan-build") \
  > "$work/asan.log" 2>&1 || {
  cat "$work/asan.log" >&2
  exit 1
}
cp "$here"/src/longhand/*.py "$work/asan/longhand/"
LONGHAND_ASAN_LIB=$work/asan
LONGHAND_ASAN_RUNTIME=$(${CC:-gcc} -print-file-name=libasan.so)
export LONGHAND_ASAN_LIB LONGHAND_ASAN_RUNTIME

status=0
(cd "$work" && LONGHAND_WHEEL="$wheel" "$work/venv/bin/python" -m pytest -p no:cacheprovider --rootdir "$here" "$here/tests" "$@") ||
  status=$?
case $status in
  0) ;;
  5) echo "run-tests.sh: pytest collected no tests" >&2; exit 1 ;;
  *) echo "run-tests.sh: pytest failed (exit status $status)" >&2; exit 1 ;;
esac

# The README's install: pip builds the source tree, with the system's setuptools.
"$python" -m venv --system-site-packages "$work/pip-venv"
"$work/pip-venv/bin/python" -m pip install -q --no-index --no-build-isolation "$here" > "$work/pip.log" 2>&1 || {
  cat "$work/pip.log" >&2
  exit 1
}
(cd "$work" && "$work/pip-venv/bin/python" -c 'import longhand; print(longhand.render("Hello, world"), end="")') \
  > "$work/hello"
"$LONGHAND_BIN" "Hello, world" | cmp - "$work/hello"
echo "pip install --no-build-isolation of the source tree: render matches the program"
