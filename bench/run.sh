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
# The floor program beside them, the same way: a stat, a clock read, a
# 22-byte write and a timed wake each 18 ticks.
floor=$build/tolvar_floor
period=$(python3 -c "print(round(18 * 65536 / 1193182 * 1e9))")
for length in "$long" "$short"; do
  for repeat in 1 2 3; do
    $measure cpu --seconds "$length" --open-input --cwd "$work/empty" -- \
      "$floor" absent.txt "$period" > "$work/floor-$length-$repeat.json" &
  done
done
# The default /D:30 over the long wait, beside inotifywait.
$measure cpu --seconds "$long" --open-input --cwd "$work/empty" "${quiet[@]}" -- \
  "$tolvar" /F:ABSENT.TXT > "$work/wait-tolvar-d30.json" &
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

# --- The file test in process: Google Benchmark ------------------------------------
bench_json=$work/file-test.json
# Three runs of each, in random order, and the medians: a loaded machine
# then weighs on the test and on its reference alike.
"$build/tolvar_bench" --benchmark_min_time=0.2 --benchmark_repetitions=3 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=json > "$bench_json" 2>/dev/null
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

# /D:0 and its floor, one after the other once the rest is done: a test
# costs the processor time over the tests its output counts.
for repeat in 1 2 3 4 5; do
  $measure cpu --seconds 3 --open-input --cwd "$work/empty" --stdout "$work/d0-tolvar.out" \
    "${quiet[@]}" -- "$tolvar" /F:ABSENT.TXT /D:0 > "$work/d0-tolvar-$repeat.json"
  python3 -c "import re,sys; print(len(re.findall(rb'\d\d-\d\d-\d{4}', open(sys.argv[1],'rb').read())))" \
    "$work/d0-tolvar.out" > "$work/d0-tolvar-$repeat.count"
  $measure cpu --seconds 3 --open-input --cwd "$work/empty" --stdout "$work/d0-floor.out" -- \
    "$floor" absent.txt 0 > "$work/d0-floor-$repeat.json"
  python3 -c "import sys; print(open(sys.argv[1],'rb').read().count(b'\n'))" \
    "$work/d0-floor.out" > "$work/d0-floor-$repeat.count"
done
rm -f "$work/d0-tolvar.out" "$work/d0-floor.out"

echo "One test beside the floor program (a stat, a clock read, a 22-byte write, a timed wake;"
echo " at /D:0 without the wake), empty directory; at /D:1 medians of 3, at /D:0 five runs of each"
echo " in turn, the ratio the median of the five pairs' ratios)"
python3 - "$work" "$long" "$short" <<'EOF'
import json, statistics, sys
work, long, short = sys.argv[1:]
tests = (float(long) - float(short)) / (18 / 18.2065)
def cpu(path):
    return json.load(open(path))["cpu_seconds"]
def marginal(prefix):
    def median(length):
        return statistics.median(cpu(f"{work}/{prefix}-{length}-{r}.json") for r in (1, 2, 3))
    return (median(long) - median(short)) / tests * 1e6
def per_test(prefix, r):
    return (cpu(f"{work}/d0-{prefix}-{r}.json")
            / max(int(open(f"{work}/d0-{prefix}-{r}.count").read()), 1) * 1e6)
pairs = range(1, 6)
d1_tolvar, d1_floor = marginal("marginal-literal-here"), marginal("floor")
d0_tolvar = statistics.median(per_test("tolvar", r) for r in pairs)
d0_floor = statistics.median(per_test("floor", r) for r in pairs)
d0_ratio = statistics.median(per_test("tolvar", r) / per_test("floor", r) for r in pairs)
print(f"| {'measure':44} | {'tolvar µs':>10} | {'floor µs':>10} | {'ratio':>7} | target |")
print(f"| {'one test at /D:1 (long run - short run)':44} | {d1_tolvar:10.1f} | {d1_floor:10.1f}"
      f" | {d1_tolvar / d1_floor:7.2f} | 1.2 |")
print(f"| {'one test at /D:0 (cpu / tests written)':44} | {d0_tolvar:10.2f} | {d0_floor:10.2f}"
      f" | {d0_ratio:7.2f} | 1.5 |")
EOF
echo

# --- Start-up cost, on a machine left quiet by the runs above -------------------
# /bin/true and the start to a first test in turn, fifteen pairs: the ratio
# is the median of the pairs' ratios, so a drift of the machine's speed
# weighs on both sides of each. The other rows are medians of 9.
mkdir -p "$work/present" && : > "$work/present/PRESENT.TXT"
for pair in $(seq 15); do
  $measure cpu -- /bin/true > "$work/startup-true-$pair.json"
  $measure cpu --cwd "$work/present" "${quiet[@]}" -- "$tolvar" /F:PRESENT.TXT \
    > "$work/startup-first-$pair.json"
  # The same with a terminal: each on a pseudo-terminal of its own.
  $measure pty-cpu -- /bin/true > "$work/startup-ptytrue-$pair.json"
  $measure pty-cpu --cwd "$work/present" -- "$tolvar" /F:PRESENT.TXT \
    > "$work/startup-ptyfirst-$pair.json"
done
startup_tolvar=$($measure cpu --repeat 9 --cwd "$work/empty" "${quiet[@]}" -- "$tolvar")
echo "Start-up: processor time of one run"
printf '| %-44s | %10s | %10s |\n' "command" "cpu ms" "peak KiB"
python3 - "$work" <<'EOF'
import json, statistics, sys
work = sys.argv[1]
def runs(who):
    return [json.load(open(f"{work}/startup-{who}-{pair}.json")) for pair in range(1, 16)]
true, first = runs("true"), runs("first")
def row(name, measured):
    cpu = statistics.median(r["cpu_seconds"] for r in measured) * 1000
    peak = statistics.median(r["max_rss_kib"] for r in measured)
    print(f"| {name:44} | {cpu:10.2f} | {peak:10.0f} |")
row("/bin/true (median of 15)", true)
row("tolvar, start to a first test that finds (15)", first)
ratio = statistics.median(f["cpu_seconds"] / t["cpu_seconds"] for t, f in zip(true, first))
print(f"start to the first test / /bin/true, median of the 15 pairs' ratios: {ratio:.3f}"
      " (target at most 1.2)")
on_pty = statistics.median(f["cpu_seconds"] / t["cpu_seconds"]
                           for t, f in zip(runs("ptytrue"), runs("ptyfirst")))
print(f"the same on a terminal (a pseudo-terminal each, the window painted): {on_pty:.3f}"
      " (target at most 1.3)")
EOF
if need inotifywait; then
  startup_inotify=$($measure cpu --repeat 9 --cwd "$work/empty" -- inotifywait -qq -t 1 -e create .)
  printf '| %-44s | %10s | %10s |\n' "inotifywait -t 1 (times out; median of 9)" \
    "$(ms "$startup_inotify")" "$(field "$startup_inotify" max_rss_kib)"
fi
printf '| %-44s | %10s | %10s |\n' "tolvar, empty tail (window, level 0; of 9)" \
  "$(ms "$startup_tolvar")" "$(field "$startup_tolvar" max_rss_kib)"
echo

if need strace; then
  echo "System calls a test makes (strace over a few tests at /D:1, empty directory, no terminal)"
  for who in tolvar floor; do
    if [ "$who" = tolvar ]; then
      command=(env TOLVAR_DELIVERY=none "$tolvar" /F:ABSENT.TXT /D:1)
    else
      command=("$floor" absent.txt "$period")
    fi
    (cd "$work/empty" && sleep 8 | timeout -s TERM 6.5 strace -o "$work/trace-$who" "${command[@]}" \
       > /dev/null 2>&1 || true)
    python3 - "$who" "$work/trace-$who" <<'EOF'
import collections, re, sys
who, path = sys.argv[1:]
lines = [line for line in open(path) if re.match(r"\w+\(", line)]
calls = [line.split("(", 1)[0] for line in lines]
# A pass starts with its status line (tolvar's holds the date, the floor's
# is all it writes); from the second to the last, whole passes only.
writes = [i for i, line in enumerate(lines) if line.startswith("write(1,")
          and (who == "floor" or re.search(r"\d\d-\d\d-\d{4}", line))]
between = calls[writes[1]:writes[-1]] if len(writes) > 2 else []
tests = max(len(writes) - 2, 1)
listed = ", ".join(f"{name} {count / tests:g}"
                   for name, count in sorted(collections.Counter(between).items()))
print(f"| {who:8} | {len(between) / tests:4.1f} a test | {listed} |")
EOF
  done
  echo "(tolvar's stats are the file test's; the rest is the pass around it)"
  echo
fi

echo "A ${long} s wait at the default /D:30, beside inotifywait"
d30_json=$(cat "$work/wait-tolvar-d30.json")
printf '| %-44s | %10s |\n' "tolvar /F:ABSENT.TXT (/D:30)" "$(ms "$d30_json")"
if [ -f "$work/wait-inotify.json" ]; then
  i30_json=$(cat "$work/wait-inotify.json")
  printf '| %-44s | %10s |\n' "inotifywait -t $long -e create ." "$(ms "$i30_json")"
  echo "tolvar / inotifywait: $(ratio "$(field "$d30_json" cpu_seconds)" \
    "$(field "$i30_json" cpu_seconds)") (target at most 1.2)"
fi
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
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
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
first_wildcard = us(f"BM_WildcardMatchingNothing/{largest}")
first_other = us(f"BM_LiteralOtherCase/{largest}")
print(f"first test of the {largest:,}-entry directory / bare scan: {first_wildcard / scan:.2f} with a"
      f" wildcard, {first_other / scan:.2f} in another case (target at most 1.1)")
EOF
echo

echo "The periodic full reading of an unchanged directory (every 60 s, or 1,000 times the reading's"
echo "duration if longer): a wildcard tested once a second for 20 minutes, per test on average"
python3 - "$bench_json" <<'EOF'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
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
echo

# --- Found at arrival: the watch beside inotifywait ------------------------------
# Last, on a machine the runs above have left: a few minutes of its own.
echo "Found at arrival (bench/arrival.py; TOLVAR_BENCH_WAITERS sets the many waiters, 0 leaves them out)"
python3 "$here/arrival.py" "$build" "$bench_dir"
