#!/usr/bin/env bash
# The library as its users build against it, each consumer's output compared
# with the program's bytes:
#   examples/check.sh <install prefix> <build dir>
# <install prefix> holds an installed longhand (cmake --install <build dir>
# --prefix <install prefix>); <build dir> is the build it came from, whose
# longhand program gives the expected bytes. Needs cmake, g++, clang++,
# pkg-config and the ncurses development files.
set -euo pipefail
if [ "$#" -ne 2 ]; then
  echo "usage: $0 <install prefix> <build dir>" >&2
  exit 2
fi
prefix=$(realpath "$1")
build=$(realpath "$2")
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "examples/check.sh: $*" >&2; exit 1; }

sample="Hello, world. Pack my box with five dozen liquor jugs!"
"$build/longhand" "$sample" > "$work/expected"
strict="-Wall -Wextra -Wpedantic -Werror"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"

# find_package against the installed tree
cmake -S examples/embed -B "$work/embed" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$strict" > "$work/embed.log"
cmake --build "$work/embed" > /dev/null
"$work/embed/banner" "$sample" | cmp - "$work/expected"

# FetchContent from the source tree: no tests, install rules or CPack of ours
cmake -S examples/nested -B "$work/nested" -DCMAKE_CXX_FLAGS="$strict" > "$work/nested.log"
if [ -e "$work/nested/CPackConfig.cmake" ] || grep -q '^GTest_DIR' "$work/nested/CMakeCache.txt"; then
  fail "the nested build picked up longhand's tests or packaging"
fi
cmake --build "$work/nested" > /dev/null
"$work/nested/banner" "$sample" | cmp - "$work/expected"

# pkg-config against the installed tree; the header needs only C++17
# shellcheck disable=SC2046,SC2086
c++ -std=c++17 $strict examples/embed/banner.cpp $(pkg-config --cflags --libs longhand) -o "$work/banner-pc"
"$work/banner-pc" "$sample" | cmp - "$work/expected"

# find_package from a project that asks for C++17: the package must not raise
# the consumer's standard to the library's own C++20.
cmake -S examples/embed -B "$work/embed17" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$strict" \
  -DCMAKE_CXX_STANDARD=17 -DCMAKE_CXX_STANDARD_REQUIRED=ON -DCMAKE_CXX_EXTENSIONS=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON > "$work/embed17.log"
cmake --build "$work/embed17" > /dev/null
"$work/embed17/banner" "$sample" | cmp - "$work/expected"
line=$(grep -E '"command".*banner\.cpp' "$work/embed17/compile_commands.json") ||
  fail "no compile line for banner.cpp in compile_commands.json"
grep -qE -- '-std=(c|gnu)\+\+17( |")' <<< "$line" || fail "banner.cpp was not compiled as C++17: $line"
if grep -qE -- '-std=(c|gnu)\+\+(2[0-9a-z]|1[a-z])' <<< "$line"; then
  fail "banner.cpp was compiled with a second, newer standard: $line"
fi

# The version: the header's macros, the CMake package and pkg-config agree,
# and find_package keeps to the major version.
cat > "$work/version.cpp" <<'EOF'
#include <cstdio>
#include <longhand/render.hpp>
int main() { std::puts(LONGHAND_VERSION_STRING); }
EOF
# shellcheck disable=SC2046,SC2086
c++ -std=c++17 $strict "$work/version.cpp" $(pkg-config --cflags longhand) -o "$work/version"
version=$("$work/version")
test "$version" = "$(pkg-config --modversion longhand)" ||
  fail "the header says $version, pkg-config $(pkg-config --modversion longhand)"
grep -qF "set(PACKAGE_VERSION \"$version\")" "$prefix/lib/cmake/longhand/longhandConfigVersion.cmake" ||
  fail "the CMake package is not version $version"
major=${version%%.*}
for wanted in "$major" "$((major - 1))" "$((major + 1))"; do
  mkdir -p "$work/want$wanted"
  cat > "$work/want$wanted/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(want LANGUAGES CXX)
find_package(longhand $wanted CONFIG REQUIRED)
EOF
  if cmake -S "$work/want$wanted" -B "$work/want$wanted/build" -DCMAKE_PREFIX_PATH="$prefix" > /dev/null 2>&1; then
    found=yes
  else
    found=no
  fi
  expected_found=no
  [ "$wanted" = "$major" ] && expected_found=yes
  test "$found" = "$expected_found" || fail "find_package(longhand $wanted) found=$found against version $version"
done

# A curses program: <curses.h> before <longhand/render.hpp>, so that curses'
# macros are defined when the header is read; both compilers, both standards.
cmake -S examples/curses -B "$work/curses" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$strict" \
  -DCMAKE_CXX_STANDARD=17 -DCMAKE_CXX_EXTENSIONS=OFF > "$work/curses.log"
cmake --build "$work/curses" > /dev/null
test -x "$work/curses/longhand-curses"
for cxx in g++ clang++; do
  for std in c++17 c++20; do
    # shellcheck disable=SC2046,SC2086
    "$cxx" -std="$std" $strict examples/curses/viewer.cpp $(pkg-config --cflags --libs longhand ncurses) \
      -o "$work/viewer-$cxx-$std"
  done
done

echo "examples/check.sh: every consumer built and printed the program's bytes"
