#!/bin/sh
# Runs each fuzz target for a bounded time. Usage: fuzz/run.sh [seconds] [build dir]
# Findings are written to the build directory; the exit status is non-zero on any.
set -eu
seconds=${1:-60}
build=${2:-build-fuzz}
src=$(dirname "$0")
for target in render_fuzz args_fuzz; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$build/$target-" "$corpus" "$src/corpus/${target%_fuzz}"
done
