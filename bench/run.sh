#!/bin/sh
# Benchmarks longhand as a whole process and its renderer core alone, and
# prints a table. Usage: bench/run.sh   (RUNS=n sets the runs per figure)
#
# A comparison with figlet's script font runs only when figlet is installed
# and LONGHAND_BENCH_FIGLET=1 is set; this script never installs it.
set -eu
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
b=build-bench

cmake --preset bench > /dev/null
cmake --build --preset bench > /dev/null
# The same program with the C++ runtime linked shared, as the Debian packages
# have it, so that the start-up figures show what each linking costs.
shared=$b/shared-runtime
cmake -S . -B "$shared" -DCMAKE_BUILD_TYPE=Release -DLONGHAND_STATIC_RUNTIME=OFF \
  -DLONGHAND_TESTS=OFF -DLONGHAND_INSTALL=OFF -DLONGHAND_PACKAGE=OFF > /dev/null
cmake --build "$shared" --target longhand > /dev/null

corpus=$b/corpus.txt
output=$b/output.txt
"$b/bench/bench_make_corpus" 10000000 > "$corpus"
"$b/longhand" < "$corpus" > "$output"
bytes=$(wc -c < "$corpus")

measure() { "$b/bench/bench_measure" "$@"; }
mb_per_s() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.1f", b / s / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

set -- $(measure "$runs" "$corpus" /dev/null "$b/longhand"); lh_s=$1; lh_kib=$2
set -- $(measure "$runs" "$output" /dev/null "$b/bench/bench_floor"); fl_s=$1; fl_kib=$2
set -- $(measure 300 /dev/null /dev/null "$b/longhand" Hello); st_s=$1; st_kib=$2
set -- $(measure 300 /dev/null /dev/null "$shared/longhand" Hello); sh_s=$1; sh_kib=$2
set -- $(measure 300 /dev/null /dev/null /bin/true); tr_s=$1; tr_kib=$2

echo
echo "corpus: $bytes bytes of text in $(wc -l < "$corpus") lines; output $(wc -c < "$output") bytes; median of $runs runs"
echo
echo "| run | median time | throughput | peak memory | ratio |"
echo "|---|---|---|---|---|"
echo "| longhand < corpus | ${lh_s} s | $(mb_per_s "$lh_s") MB/s | $(mib "$lh_kib") MiB | $(ratio "$lh_s" "$fl_s") x floor |"
echo "| floor: output copied, one write per row | ${fl_s} s | $(mb_per_s "$fl_s") MB/s | $(mib "$fl_kib") MiB | 1.00 |"
if [ "${LONGHAND_BENCH_FIGLET:-0}" = 1 ] && command -v figlet > /dev/null; then
  set -- $(measure "$runs" "$corpus" /dev/null figlet -f script -w 100000); fg_s=$1; fg_kib=$2
  echo "| figlet -f script -w 100000 < corpus | ${fg_s} s | $(mb_per_s "$fg_s") MB/s | $(mib "$fg_kib") MiB | longhand is $(ratio "$fg_s" "$lh_s") x faster |"
else
  echo "| figlet -f script | not run (set LONGHAND_BENCH_FIGLET=1 with figlet installed) | | | |"
fi
echo "| longhand Hello, C++ runtime linked in (plain build) | $(awk -v s="$st_s" 'BEGIN { printf "%.3f", s * 1000 }') ms | | $(mib "$st_kib") MiB | $(ratio "$st_s" "$tr_s") x /bin/true |"
echo "| longhand Hello, shared C++ runtime (as in the packages) | $(awk -v s="$sh_s" 'BEGIN { printf "%.3f", s * 1000 }') ms | | $(mib "$sh_kib") MiB | $(ratio "$sh_s" "$tr_s") x /bin/true |"
echo "| /bin/true | $(awk -v s="$tr_s" 'BEGIN { printf "%.3f", s * 1000 }') ms | | $(mib "$tr_kib") MiB | 1.00 |"
echo
echo "Renderer core alone (no file descriptors), 254-byte lines:"
echo
echo "| case | ns per input byte |"
echo "|---|---|"
"$b/bench/render_bench" --benchmark_min_time=0.2 --benchmark_format=csv 2>/dev/null |
  awk -F, '/^"[a-z_]+",/ { gsub(/"/, "", $1); printf "| %s | %.1f |\n", $1, 1e9 / $6 }'
echo
echo "The core on the whole corpus, chunked as input mode chunks it, native and as WebAssembly from JavaScript (node $(node --version), best of $runs passes):"
echo
cmake --preset wasm > /dev/null
cmake --build --preset wasm > /dev/null
set -- $("$b/bench/bench_corpus" "$corpus" "$runs"); native=$1; native_joined=$2
set -- $(node bench/js_bench.mjs "$corpus" "$runs" "$output"); wasm_core=$1; js_string=$2
echo "| run | ns per input byte | ratio |"
echo "|---|---|---|"
echo "| native core: render_rows on each chunk | $native | 1.00 |"
echo "| native core, rows appended to one buffer as the module does | $native_joined | $(ratio "$native_joined" "$native") x native |"
echo "| WebAssembly core from JavaScript: bytes in, rows into module memory, one call | $wasm_core | $(ratio "$wasm_core" "$native") x native |"
echo "| renderInput: JavaScript string in, string out | $js_string | $(ratio "$js_string" "$native") x native |"
echo
if [ -d web/node_modules/puppeteer-core ] && { [ -n "${CHROMIUM_BIN:-}" ] || command -v chromium > /dev/null; }; then
  node bench/web_bench.mjs
else
  echo "web page: not run (needs (cd web && npm ci) and chromium on PATH or CHROMIUM_BIN)"
fi
