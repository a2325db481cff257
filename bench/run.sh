#!/bin/sh
# Benchmarks every target of longhand in one run and prints a table for each:
# the program as a whole process, the renderer core alone, the core on the
# corpus natively and as WebAssembly, wrapping, the Python package and the
# web page, and longhand-text's start-up in each channel. Each row with a
# goal says whether this run met it.
#
# Usage: bench/run.sh   (RUNS=n sets the runs per figure, 5 by default)
#
# Builds what it needs in build-bench/ (the bench preset), build-wasm/ (the
# wasm preset's module and package) and a temporary virtual environment for
# the Python wheel. A part whose tools are missing prints "not run" and why.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${RUNS:-5}
b=build-bench
w=build-wasm
python=${PYTHON:-/usr/bin/python3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
log=$work/log

# Runs a build step quietly; shows its output only when it fails.
quiet() {
  if "$@" > "$log" 2>&1; then return 0; fi
  cat "$log" >&2
  return 1
}
# Configures a preset with Ninja the first time, if there is one.
configure() {
  if [ ! -f "$2/CMakeCache.txt" ] && command -v ninja > /dev/null; then
    quiet cmake --preset "$1" -G Ninja
  else
    quiet cmake --preset "$1"
  fi
}

measure() { "$b/bench/bench_measure" "$@"; }
mb_per_s() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.1f", b / s / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b + 0 == 0) print ""; else printf "%.2f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.3f", s * 1000 }'; }
# "met" when the figure is at most the goal.
met() { awk -v a="$1" -v b="$2" 'BEGIN { print a == "" ? "not measured" : (a + 0 <= b + 0) ? "met" : "**not met**" }'; }
# A Google Benchmark program's cases as "name ns_per_input_byte" lines, the
# median of RUNS repetitions.
gbench() {
  if [ "$runs" -gt 1 ]; then set -- "$@" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true; fi
  "$@" --benchmark_min_time=0.1 --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"/ && $1 !~ /_(mean|stddev|cv)"$/ && $6 > 0 {
      gsub(/"/, "", $1); sub(/_median$/, "", $1); printf "%s %.2f\n", $1, 1e9 / $6 }'
}

# The goals, in one place.
goal_floor=2          # the program: at most this many times its output's own floor
goal_start=2          # start-up: at most this many times /bin/true
goal_full_ascii=1.2   # full repertoire over the program's, on ASCII text
goal_full_accented=1.5
goal_core=10          # ns per input byte, the native core on the corpus
goal_wasm=1.5         # the WebAssembly core over the native one
goal_render_input=2.5 # renderInput with strings over the native core
goal_wrap=2           # wrapped at 80 columns over unwrapped
goal_hello=3          # µs per render("Hello, world") in Python
goal_python=1.3       # the Python package over the native core, per byte
goal_wheel=100        # KB, the wheel
goal_frame=16.7       # ms, keystroke to painted output: one 60 Hz frame
goal_text_w0=1.2      # longhand-text -w 0 over longhand, on the corpus
goal_text_w80=1.5     # longhand-text -w 80 over longhand, on the corpus
goal_text_start=1.3   # longhand-text Hello over /bin/true

configure bench "$b"
quiet cmake --build --preset bench
# The same program with the C++ runtime linked shared, as the Debian packages
# have it, so that the start-up figures show what each linking costs.
shared=$b/shared-runtime
quiet cmake -S . -B "$shared" -DCMAKE_BUILD_TYPE=Release -DLONGHAND_STATIC_RUNTIME=OFF \
  -DLONGHAND_TESTS=OFF -DLONGHAND_INSTALL=OFF -DLONGHAND_PACKAGE=OFF
quiet cmake --build "$shared" --target longhand

# The WebAssembly module and the staged package (not the JavaScript tests'
# tools), and beside them a module of the full-repertoire benchmark.
wasm=no
wasm_why="build the wasm preset: cmake --workflow --preset wasm (needs clang-14, lld-14 and the wasm32-wasi libraries)"
if command -v node > /dev/null && configure wasm "$w" && quiet cmake --build --preset wasm --target longhand_js; then
  wasm=yes
  wasm_cxx=$(sed -n 's/^LONGHAND_WASM_CXX:[A-Z]*=//p' "$w/CMakeCache.txt")
  quiet "$wasm_cxx" --target=wasm32-wasi -std=c++20 -O3 -Wall -Wextra -Wpedantic -Werror -fno-exceptions -fno-rtti \
    -mbulk-memory -msimd128 -I. -Icore/include -nostartfiles -nostdlib++ -Wl,--no-entry -Wl,--strip-all \
    -Wl,--export=__wasm_call_ctors bench/full_wasm_bench.cpp "$w/liblonghand.a" -o "$b/full_wasm_bench.wasm"
fi

corpus=$b/corpus.txt
output=$b/output.txt
"$b/bench/bench_make_corpus" 10000000 > "$corpus"
"$b/longhand" < "$corpus" > "$output"
bytes=$(wc -c < "$corpus")

echo
echo "$(nproc)-core $(uname -m), $(uname -sr); RUNS=$runs; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"

# 1. The program. The floor is longhand's output itself copied to the same
# destination in writes of 64 KiB, as longhand writes it, measured beside it.
sink=$b/sink.txt
set -- $(measure 300 /dev/null /dev/null "$b/longhand" Hello); st_s=$1; st_kib=$2
set -- $(measure 300 /dev/null /dev/null "$shared/longhand" Hello); sh_s=$1; sh_kib=$2
set -- $(measure 300 /dev/null /dev/null /bin/true); tr_s=$1; tr_kib=$2

echo
echo "The program: corpus of $bytes bytes of text in $(wc -l < "$corpus") lines, output $(wc -c < "$output") bytes; median of $runs runs"
echo
echo "| run | median time | throughput | peak memory | ratio | goal | |"
echo "|---|---|---|---|---|---|---|"
for dest in /dev/null file pipe; do
  case $dest in
    file) to=$sink; name="a file" ;;
    pipe) to=pipe; name="a pipe" ;;
    *) to=$dest; name=$dest ;;
  esac
  set -- $(measure "$runs" "$corpus" "$to" "$b/longhand"); lh_s=$1; lh_kib=$2
  set -- $(measure "$runs" "$output" "$to" "$b/bench/bench_floor"); fl_s=$1; fl_kib=$2
  r=$(ratio "$lh_s" "$fl_s")
  echo "| longhand < corpus > $name | ${lh_s} s | $(mb_per_s "$lh_s") MB/s | $(mib "$lh_kib") MiB | $r x floor | at most $goal_floor x floor | $(met "$r" "$goal_floor") |"
  echo "| floor: the output copied to $name in 64 KiB writes | ${fl_s} s | $(mb_per_s "$fl_s") MB/s | $(mib "$fl_kib") MiB | 1.00 | | |"
done
rm -f "$sink"
r=$(ratio "$st_s" "$tr_s")
echo "| longhand Hello, C++ runtime linked in (plain build) | $(ms "$st_s") ms | | $(mib "$st_kib") MiB | $r x /bin/true | at most $goal_start x /bin/true | $(met "$r" "$goal_start") |"
r=$(ratio "$sh_s" "$tr_s")
echo "| longhand Hello, shared C++ runtime (as in the packages) | $(ms "$sh_s") ms | | $(mib "$sh_kib") MiB | $r x /bin/true | at most $goal_start x /bin/true | $(met "$r" "$goal_start") |"
echo "| /bin/true | $(ms "$tr_s") ms | | $(mib "$tr_kib") MiB | 1.00 | | |"

# 1b. longhand-text, the command on the library's engine, on the same bytes.
echo
echo "longhand-text on the corpus (standard output to /dev/null) and its start-up; median of $runs runs:"
echo
echo "| run | median time | throughput | peak memory | ratio | goal | |"
echo "|---|---|---|---|---|---|---|"
set -- $(measure "$runs" "$corpus" /dev/null "$b/longhand"); lh_s=$1; lh_kib=$2
set -- $(measure "$runs" "$corpus" /dev/null "$b/longhand-text" -w 0); t0_s=$1; t0_kib=$2
set -- $(measure "$runs" "$corpus" /dev/null "$b/longhand-text" -w 80); t80_s=$1; t80_kib=$2
set -- $(measure 300 /dev/null /dev/null "$b/longhand-text" Hello); ts_s=$1; ts_kib=$2
echo "| longhand < corpus | ${lh_s} s | $(mb_per_s "$lh_s") MB/s | $(mib "$lh_kib") MiB | 1.00 | | |"
r=$(ratio "$t0_s" "$lh_s")
echo "| longhand-text -w 0 < corpus | ${t0_s} s | $(mb_per_s "$t0_s") MB/s | $(mib "$t0_kib") MiB | $r x longhand | at most $goal_text_w0 x | $(met "$r" "$goal_text_w0") |"
r=$(ratio "$t80_s" "$lh_s")
echo "| longhand-text -w 80 < corpus | ${t80_s} s | $(mb_per_s "$t80_s") MB/s | $(mib "$t80_kib") MiB | $r x longhand | at most $goal_text_w80 x | $(met "$r" "$goal_text_w80") |"
r=$(ratio "$ts_s" "$tr_s")
echo "| longhand-text Hello (C++ runtime linked in) | $(ms "$ts_s") ms | | $(mib "$ts_kib") MiB | $r x /bin/true | at most $goal_text_start x /bin/true | $(met "$r" "$goal_text_start") |"

# 2. The core alone on 254-byte lines, median of RUNS repetitions.
echo
echo "The renderer core alone (no file descriptors), 254-byte lines, median of $runs repetitions:"
echo
echo "| case | ns per input byte |"
echo "|---|---|"
gbench "$b/bench/render_bench" > "$work/core"
awk '{ printf "| %s | %.1f |\n", $1, $2 }' "$work/core"
core() { awk -v k="$1" '$1 == k { print $2 }' "$work/core"; }

echo
echo "The full repertoire (UTF-8, accents) against the program's (each byte by its low 7 bits) on the same line:"
echo
echo "| line | where | program's, ns/byte | full, ns/byte | ratio | goal | |"
echo "|---|---|---|---|---|---|---|"
full_row() {  # text, where, program ns, full ns, goal
  r=$(ratio "$4" "$3")
  echo "| $1 | $2 | $3 | $4 | $r x | at most $5 x | $(met "$r" "$5") |"
}
full_row ASCII native "$(core program_ascii)" "$(core full_ascii)" "$goal_full_ascii"
full_row accented native "$(core program_accented)" "$(core full_accented)" "$goal_full_accented"
if [ $wasm = yes ]; then
  node bench/full_wasm_bench.mjs "$b/full_wasm_bench.wasm" > "$work/full_wasm"
  # Lines of "ascii: program P ns/byte, full F ns/byte, ratio R".
  set -- $(awk '$1 == "ascii:" { print $3, $6 }' "$work/full_wasm")
  full_row ASCII WebAssembly "$1" "$2" "$goal_full_ascii"
  set -- $(awk '$1 == "accented:" { print $3, $6 }' "$work/full_wasm")
  full_row accented WebAssembly "$1" "$2" "$goal_full_accented"
else
  echo "| WebAssembly | not run: $wasm_why | | | | | |"
fi

# 3. The core on the whole corpus, chunked as input mode chunks it.
echo
echo "The core on the whole corpus, chunked as input mode chunks it, native and as WebAssembly from JavaScript (best of $runs passes):"
echo
set -- $("$b/bench/bench_corpus" "$corpus" "$runs"); native=$1; native_joined=$2
echo "| run | ns per input byte | ratio | goal | |"
echo "|---|---|---|---|---|"
echo "| native core: render_rows on each chunk | $native | 1.00 | at most $goal_core ns/byte | $(met "$native" "$goal_core") |"
echo "| native core, rows appended to one buffer as the module does | $native_joined | $(ratio "$native_joined" "$native") x native | | |"
if [ $wasm = yes ]; then
  set -- $(node bench/js_bench.mjs "$corpus" "$runs" "$output"); wasm_core=$1; js_string=$2
  r=$(ratio "$wasm_core" "$native")
  echo "| WebAssembly core from JavaScript (node $(node --version)): bytes in, rows into module memory, one call | $wasm_core | $r x native | at most $goal_wasm x native | $(met "$r" "$goal_wasm") |"
  r=$(ratio "$js_string" "$native")
  echo "| renderInput: JavaScript string in, string out | $js_string | $r x native | at most $goal_render_input x native | $(met "$r" "$goal_render_input") |"
else
  echo "| WebAssembly and renderInput | not run: $wasm_why | | | |"
fi

# 4. Wrapping a 10 KB paragraph.
echo
echo "Wrapping: render_text on a 10 KB paragraph as one line, at 80 columns against unwrapped (native: median of $runs repetitions; WebAssembly: the package's render, repertoire 'full', best of $runs passes):"
echo
echo "| where | unwrapped, ns/byte | width 80, ns/byte | ratio | goal | |"
echo "|---|---|---|---|---|---|"
gbench "$b/bench/wrap_bench" --benchmark_filter='^(unwrapped|wrapped/80)$' > "$work/wrap"
un=$(awk '$1 == "unwrapped" { print $2 }' "$work/wrap")
w80=$(awk '$1 == "wrapped/80" { print $2 }' "$work/wrap")
r=$(ratio "$w80" "$un")
echo "| native | $un | $w80 | $r x | at most $goal_wrap x | $(met "$r" "$goal_wrap") |"
if [ $wasm = yes ]; then
  set -- $(node bench/js_wrap_bench.mjs "$runs")
  r=$(ratio "$2" "$1")
  echo "| WebAssembly (render from JavaScript) | $1 | $2 | $r x | at most $goal_wrap x | $(met "$r" "$goal_wrap") |"
else
  echo "| WebAssembly | not run: $wasm_why | | | | |"
fi

# 5. The Python package: its wheel built as python/run-tests.sh builds it,
# installed in a virtual environment of its own, timed by python/bench/bench.py.
echo
venv=no
if ! "$python" -c 'import build, setuptools, venv, sysconfig, os; assert os.path.isfile(sysconfig.get_paths()["include"] + "/Python.h")' 2> /dev/null; then
  echo "The Python package: not run (needs $python with python3-dev, python3-build, python3-setuptools and python3-venv)"
elif ! { quiet "$python" -m build --no-isolation --outdir "$work/dist" python &&
  quiet "$python" -m venv "$work/venv" &&
  quiet "$work/venv/bin/python" -m pip install -q --no-index --no-deps "$work"/dist/longhand*.whl; }; then
  echo "The Python package: not run: its wheel did not build or install (the output above says why)"
else
  venv=yes
  wheel=$(ls "$work"/dist/longhand*.whl)
  (cd "$work" && "$work/venv/bin/python" "$root/python/bench/bench.py") > "$work/python"
  echo "The Python package ($("$work/venv/bin/python" -c 'import platform; print(platform.python_version())'), python/bench/bench.py); the 10 KB text with the full repertoire, best of 5 turns each:"
  echo
  echo "| run | figure | ratio | goal | |"
  echo "|---|---|---|---|---|"
  hello=$(sed -n 's/^render("Hello, world"): \([0-9.]*\) us per call$/\1/p' "$work/python")
  echo "| render(\"Hello, world\") | $hello µs per call | | at most $goal_hello µs | $(met "$hello" "$goal_hello") |"
  # Rows of "| call, type | package | native core | ratio x |".
  awk -F' *[|] *' '/^[|] render/ { print $2 "|" $3 "|" $4 }' "$work/python" | while IFS='|' read -r call package core; do
    r=$(ratio "$package" "$core")
    echo "| $call, 10 KB | $package ns/byte (native core $core) | $r x native | at most $goal_python x native | $(met "$r" "$goal_python") |"
  done
  kb=$(awk -v n="$(wc -c < "$wheel")" 'BEGIN { printf "%.1f", n / 1000 }')
  echo "| the wheel, $(basename "$wheel") | $kb KB | | at most $goal_wheel KB | $(met "$kb" "$goal_wheel") |"
  echo
  grep 'thread' "$work/python" | sed 's/^/    /'
fi

# 6. The web page, in each browser bench/web_bench.mjs drives.
echo
if [ $wasm = no ]; then
  echo "The web page: not run: $wasm_why"
elif ! command -v chromium > /dev/null && [ -z "${CHROMIUM_BIN:-}" ]; then
  echo "The web page: not run (needs chromium on PATH or CHROMIUM_BIN)"
elif [ ! -d web/node_modules/puppeteer-core ] && ! quiet sh -c 'cd web && npm ci --no-audit --no-fund'; then
  echo "The web page: not run (cd web && npm ci failed)"
else
  node bench/web_bench.mjs > "$work/web"
  echo "The web page (node bench/web_bench.mjs): goal, the next frame painted within $goal_frame ms of the key (one 60 Hz frame)"
  echo
  while IFS= read -r line; do
    painted=$(echo "$line" | sed -n 's/.*next painted frame \([0-9.]*\) ms.*/\1/p')
    if [ -n "$painted" ]; then
      echo "- $line: $(met "$painted" "$goal_frame")"
    else
      echo "- $line"
    fi
  done < "$work/web"
fi
# 7. longhand-text's start-up in each channel, beside its runtime doing
# nothing, so that each ratio is what the command adds to starting the
# runtime it needs: the native build against /bin/true, the Python package
# against its interpreter, the npm package's bin against node.
echo
echo "longhand-text Hello in each channel, beside its runtime doing nothing (output to /dev/null); median of 200 runs:"
echo
echo "| run | median time | peak memory | ratio |"
echo "|---|---|---|---|"
start_row() {  # name, seconds, KiB, the baseline's name, seconds, KiB
  echo "| $1 | $(ms "$2") ms | $(mib "$3") MiB | $(ratio "$2" "$5") x $4 |"
  echo "| $4 | $(ms "$5") ms | $(mib "$6") MiB | 1.00 |"
}
set -- $(measure 200 /dev/null /dev/null "$b/longhand-text" Hello) $(measure 200 /dev/null /dev/null /bin/true)
start_row "longhand-text Hello (native, C++ runtime linked in)" "$1" "$2" /bin/true "$3" "$4"
if [ $venv = yes ]; then
  set -- $(measure 200 /dev/null /dev/null "$work/venv/bin/python" -m longhand Hello) \
    $(measure 200 /dev/null /dev/null "$work/venv/bin/python" -c 0)
  start_row "python -m longhand Hello" "$1" "$2" "python -c 0" "$3" "$4"
else
  echo "| python -m longhand Hello | not run: the wheel was not built (above) | | |"
fi
if [ $wasm = yes ]; then
  set -- $(measure 200 /dev/null /dev/null node "$w/package/bin/longhand-text.js" Hello) \
    $(measure 200 /dev/null /dev/null node -e 0)
  start_row "node bin/longhand-text.js Hello (the npm package's bin)" "$1" "$2" "node -e 0" "$3" "$4"
else
  echo "| node bin/longhand-text.js Hello | not run: $wasm_why | | |"
fi

echo
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
