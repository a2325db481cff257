#!/bin/sh
# Runs the fuzz targets side by side for a bounded time. Usage: fuzz/run.sh [seconds] [build dir]
# Each target's corpus is kept in the build directory, so that a later run
# goes on from it; findings are written there too. The exit status is non-zero
# on any finding.
set -eu
seconds=${1:-60}
build=${2:-build-fuzz}
src=$(dirname "$0")
pids=""
for target in render_fuzz args_fuzz; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$build/$target-" "$corpus" "$src/corpus/${target%_fuzz}" > "$build/$target.log" 2>&1 &
  pids="$pids $!"
done
status=0
for pid in $pids; do wait "$pid" || status=1; done
for target in render_fuzz args_fuzz; do
  echo "== $target"
  cat "$build/$target.log"
done
exit "$status"
