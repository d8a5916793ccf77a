#!/usr/bin/env bash
# Prints the benchmark tables: Tolvar beside the tools people use instead,
# each pair measured in the same run. Every measured command is started
# directly (no shell, no env in front), so no figure carries another
# program's start-up; only the shell loop is a shell, being one.
# Usage: bench/run.sh BUILD_DIR
set -euo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
tolvar=$build/tolvar
measure="python3 $here/measure.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench_dir=${TOLVAR_BENCH_DIR:-/tmp/tolvar-bench}
long=${TOLVAR_BENCH_WAIT:-60}   # the long waits, seconds
short=5
quiet=(--env TOLVAR_DELIVERY=none)

field() { python3 -c "import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])" "$1" "$2"; }
ms() { python3 -c "import json,sys; print(f'{json.loads(sys.argv[1])[\"cpu_seconds\"]*1000:.2f}')" "$1"; }
ratio() { python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print(f'{a/b:.3f}' if b else 'n/a')" "$1" "$2"; }
need() { command -v "$1" >/dev/null 2>&1; }

echo "Tolvar benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -sr)"
echo

# --- Directories the waits look into -----------------------------------------------
# The benchmark binary makes (once, kept under $bench_dir) directories of
# 1,000 to 1,000,000 entries; the waits below use them from $bench_dir.
"$build/tolvar_bench" --benchmark_filter='BM_OneStat' --benchmark_min_time=0.01 >/dev/null 2>&1
mkdir -p "$work/empty"

# --- The long runs, all at once: each measures its own processor time ------------
# Marginal cost of one test: a long and a short wait of the same name,
# /D:1 (one test each 18 ticks, 0.98874 s); three of each, side by side,
# and the medians.
declare -A names=([literal]='n10000\ABSENT.TXT' [other-case]='N10000\ABSENT.TXT'
                  [wildcard]='n10000\*.PDF' [literal-here]='ABSENT.TXT'
                  [wildcard-1e6]='n1000000\*.PDF')
declare -A places=([literal]=$bench_dir [other-case]=$bench_dir [wildcard]=$bench_dir
                   [literal-here]=$work/empty)
kinds=(literal-here literal other-case wildcard)
for kind in "${kinds[@]}"; do
  for length in "$long" "$short"; do
    for repeat in 1 2 3; do
      $measure cpu --seconds "$length" --open-input --cwd "${places[$kind]}" "${quiet[@]}" -- \
        "$tolvar" "/F:${names[$kind]}" /D:1 > "$work/marginal-$kind-$length-$repeat.json" &
    done
  done
done
# The 60 s wait of an absent file, beside the shell loop and inotifywait.
$measure cpu --seconds "$long" --open-input --cwd "$work/empty" "${quiet[@]}" -- \
  "$tolvar" /F:ABSENT.TXT /D:1 > "$work/wait-tolvar.json" &
$measure cpu --cwd "$work/empty" -- sh -c \
  "i=0; while [ \$i -lt $long ]; do [ -e absent.txt ] && break; sleep 1; i=\$((i+1)); done" \
  > "$work/wait-shell.json" &
if need inotifywait; then
  $measure cpu --cwd "$work/empty" -- inotifywait -qq -t "$long" -e create . > "$work/wait-inotify.json" &
fi
# Peak memory while a wildcard waits on the 1,000,000-entry directory.
$measure cpu --seconds 15 --open-input --cwd "$bench_dir" "${quiet[@]}" -- \
  "$tolvar" "/F:${names[wildcard-1e6]}" /D:1 > "$work/memory-1e6.json" &
$measure cpu --seconds 15 --open-input --cwd "$bench_dir" "${quiet[@]}" -- \
  "$tolvar" '/F:N1000000\ENTRY-0999999.DAT.GONE' /D:1 > "$work/memory-1e6-literal.json" &

# --- Start-up cost, meanwhile: one run, median of 9 ------------------------------
startup_true=$($measure cpu --repeat 9 -- /bin/true)
startup_tolvar=$($measure cpu --repeat 9 --cwd "$work/empty" "${quiet[@]}" -- "$tolvar")
echo "Start-up: processor time of one run (median of 9)"
printf '| %-44s | %10s | %10s |\n' "command" "cpu ms" "peak KiB"
printf '| %-44s | %10s | %10s |\n' "/bin/true" "$(ms "$startup_true")" "$(field "$startup_true" max_rss_kib)"
if need inotifywait; then
  startup_inotify=$($measure cpu --repeat 9 --cwd "$work/empty" -- inotifywait -qq -t 1 -e create .)
  printf '| %-44s | %10s | %10s |\n' "inotifywait -t 1 (times out)" "$(ms "$startup_inotify")" \
    "$(field "$startup_inotify" max_rss_kib)"
fi
printf '| %-44s | %10s | %10s |\n' "tolvar, empty tail (window, level 0)" "$(ms "$startup_tolvar")" \
  "$(field "$startup_tolvar" max_rss_kib)"
echo

# --- The file test in process: Google Benchmark ------------------------------------
bench_json=$work/file-test.json
"$build/tolvar_bench" --benchmark_min_time=0.2 --benchmark_format=json > "$bench_json" 2>/dev/null
wait

echo "Marginal cost of one test: (cpu of a ${long} s wait - cpu of a ${short} s wait) / tests between, /D:1"
echo "(an empty working directory, then a 10,000-entry directory, remembered after the first test;"
echo " medians of 3; the pass around the test, a sleep, a key check and a status line, included)"
printf '| %-44s | %12s |\n' "name" "µs per test"
for kind in "${kinds[@]}"; do
  per_test=$(python3 - "$work" "$kind" "$long" "$short" <<'EOF'
import json, statistics, sys
work, kind, long, short = sys.argv[1:]
def median(length):
    return statistics.median(json.load(open(f"{work}/marginal-{kind}-{length}-{r}.json"))["cpu_seconds"]
                             for r in (1, 2, 3))
tests = (float(long) - float(short)) / (18 / 18.2065)
print(f"{(median(long) - median(short)) / tests * 1e6:.1f}")
EOF
)
  printf '| %-44s | %12s |\n' "$kind: ${names[$kind]}" "$per_test"
done
echo

echo "A ${long} s wait for an absent file, one test a second"
t_json=$(cat "$work/wait-tolvar.json")
s_json=$(cat "$work/wait-shell.json")
printf '| %-44s | %10s | %10s | %10s |\n' "command" "cpu ms" "vs shell" "peak KiB"
printf '| %-44s | %10s | %10s | %10s |\n' "tolvar /F:ABSENT.TXT /D:1" "$(ms "$t_json")" \
  "$(ratio "$(field "$t_json" cpu_seconds)" "$(field "$s_json" cpu_seconds)")" "$(field "$t_json" max_rss_kib)"
printf '| %-44s | %10s | %10s | %10s |\n' "shell loop: [ -e ] and sleep 1" "$(ms "$s_json")" "1.000" \
  "$(field "$s_json" max_rss_kib)"
if [ -f "$work/wait-inotify.json" ]; then
  i_json=$(cat "$work/wait-inotify.json")
  printf '| %-44s | %10s | %10s | %10s |\n' "inotifywait -t $long -e create ." "$(ms "$i_json")" \
    "$(ratio "$(field "$i_json" cpu_seconds)" "$(field "$s_json" cpu_seconds)")" "$(field "$i_json" max_rss_kib)"
fi
echo "target: tolvar at or below 0.2 of the shell loop"
echo

echo "The file test in process (Google Benchmark, per test)"
python3 - "$bench_json" <<'EOF'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def us(name):
    b = runs.get(name)
    if b is None:
        return None
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
    return b["cpu_time"] * scale
def show(value):
    if value is None:
        return "-"
    return f"{value:.2f} µs" if value < 1000 else f"{value / 1000:.1f} ms"
sizes = sorted({int(n.split("/")[1]) for n in runs})
columns = [("BM_LiteralExactCase", "exact-case literal, found"),
           ("BM_LiteralOtherCase", "other case, first test"),
           ("BM_WildcardMatchingNothing", "wildcard, first test"),
           ("BM_WildcardUnchangedDirectory", "wildcard, later test"),
           ("BM_AbsentLiteralUnchangedDirectory", "absent literal, later test"),
           ("BM_AbsentLiteralInsideUnchangedDirectory", "the same, typed inside"),
           ("BM_OneStat", "one stat"),
           ("BM_BareDirectoryScan", "bare readdir scan")]
print("| entries | " + " | ".join(title for _, title in columns) + " |")
for size in sizes:
    print(f"| {size:,} | " + " | ".join(show(us(f"{name}/{size}")) for name, _ in columns) + " |")
largest = sizes[-1]
later, scan = us(f"BM_WildcardUnchangedDirectory/{largest}"), us(f"BM_BareDirectoryScan/{largest}")
one = us(f"BM_OneStat/{largest}")
absent = us(f"BM_AbsentLiteralUnchangedDirectory/{largest}")
inside = us(f"BM_AbsentLiteralInsideUnchangedDirectory/{largest}")
print(f"unchanged {largest:,}-entry directory, later wildcard test / bare scan: {later / scan:.6f}"
      " (target at most 0.001)")
print(f"absent literal, later test / one stat: {absent / one:.2f} as DIR\\NAME (three lookups),"
      f" {inside / one:.2f} as NAME (two); target at most 3")
EOF
echo

echo "The periodic full reading of an unchanged directory (every 60 s, or 1,000 times the reading's"
echo "duration if longer): a wildcard tested once a second for 20 minutes, per test on average"
python3 - "$bench_json" <<'EOF'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def us(b):
    return b["cpu_time"] * {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
print("| entries | per test, readings included | later test without them"
      " | readings in 1,200 tests (it and the one around it) | share of one core |")
paced = sorted((int(n.split("/")[1]), b) for n, b in runs.items()
               if n.startswith("BM_WildcardUnchangedDirectoryEverySecond/"))
for size, b in paced:
    alone = runs.get(f"BM_WildcardUnchangedDirectory/{size}")
    print(f"| {size:,} | {us(b):.1f} µs | {us(alone) if alone else float('nan'):.1f} µs"
          f" | {int(b['readings'])} | {us(b) / 988740:.6f} |")
EOF
echo

echo "Peak resident memory"
printf '| %-44s | %10s KiB |\n' "tolvar, empty tail" "$(field "$startup_tolvar" max_rss_kib)"
printf '| %-44s | %10s KiB |\n' "tolvar waiting ${long} s, empty directory" "$(field "$t_json" max_rss_kib)"
printf '| %-44s | %10s KiB |\n' "tolvar waiting, ${names[wildcard-1e6]}" \
  "$(field "$(cat "$work/memory-1e6.json")" max_rss_kib)"
printf '| %-44s | %10s KiB |\n' "tolvar waiting, N1000000\\ENTRY-0999999.DAT.GONE" \
  "$(field "$(cat "$work/memory-1e6-literal.json")" max_rss_kib)"
echo "target: at most 4096 KiB"
echo

echo "Bytes written to the terminal (80x25 pseudo-terminal)"
p_json=$(cd "$work/empty" && TOLVAR_DELIVERY=none $measure pty 6 -- "$tolvar" /F:ABSENT.TXT /D:1)
printf '| %-44s | %10s |\n' "start-up window" "$(field "$p_json" startup_bytes)"
printf '| %-44s | %10s |\n' "status-line update (largest)" "$(field "$p_json" max_update_bytes)"
printf '| %-44s | %10s |\n' "status-line updates seen" "$(field "$p_json" updates)"
echo "targets: start-up at most 16384 bytes, each update at most 64 bytes"
