#!/usr/bin/env bash
# Prints the benchmark table: Tolvar beside the tools people use instead.
# Usage: bench/run.sh BUILD_DIR
set -euo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
tolvar=$build/tolvar
measure="python3 $here/measure.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wait_seconds=${TOLVAR_BENCH_WAIT:-20}

if ! command -v inotifywait >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y -qq inotify-tools >/dev/null 2>&1 || true
  fi
fi

field() { python3 -c "import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])" "$1" "$2"; }
ratio() { python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print(f'{a/b:.3f}' if b else 'n/a')" "$1" "$2"; }

echo "Waiting ${wait_seconds} s for an absent file, one test a second"
cd "$work"
# No terminal and an input that stays open: Tolvar waits as under cron.
t_json=$($measure cpu --seconds "$wait_seconds" --open-input -- \
  env TOLVAR_DELIVERY=none "$tolvar" /F:ABSENT.TXT /D:1)
s_json=$($measure cpu -- sh -c "i=0; while [ \$i -lt $wait_seconds ]; do [ -e absent.txt ] && break; sleep 1; i=\$((i+1)); done")
t_cpu=$(field "$t_json" cpu_seconds)
s_cpu=$(field "$s_json" cpu_seconds)
printf '| %-34s | %12s | %10s |\n' "wait" "cpu seconds" "vs shell"
printf '| %-34s | %12.4f | %10s |\n' "tolvar /D:1" "$t_cpu" "$(ratio "$t_cpu" "$s_cpu")"
printf '| %-34s | %12.4f | %10s |\n' "shell loop [ -e ] + sleep 1" "$s_cpu" "1.000"
if command -v inotifywait >/dev/null 2>&1; then
  i_json=$($measure cpu -- inotifywait -qq -t "$wait_seconds" -e create .)
  i_cpu=$(field "$i_json" cpu_seconds)
  printf '| %-34s | %12.4f | %10s |\n' "inotifywait -t $wait_seconds" "$i_cpu" "$(ratio "$i_cpu" "$s_cpu")"
else
  printf '| %-34s | %12s | %10s |\n' "inotifywait" "not installed" "-"
fi
echo "target: tolvar at or below 0.2 of the shell loop"
echo

echo "Peak resident memory of a run"
m_json=$($measure cpu -- env TOLVAR_DELIVERY=none "$tolvar" /D:5)
printf '| %-34s | %10s KiB |\n' "tolvar /D:5 (no /F:)" "$(field "$m_json" max_rss_kib)"
printf '| %-34s | %10s KiB |\n' "tolvar waiting ${wait_seconds} s" "$(field "$t_json" max_rss_kib)"
echo "target: at most 4096 KiB"
echo

echo "Bytes written to the terminal (80x25 pseudo-terminal)"
p_json=$($measure pty 6 -- env TOLVAR_DELIVERY=none "$tolvar" /F:ABSENT.TXT /D:1)
printf '| %-34s | %10s |\n' "start-up window" "$(field "$p_json" startup_bytes)"
printf '| %-34s | %10s |\n' "status-line update (largest)" "$(field "$p_json" max_update_bytes)"
printf '| %-34s | %10s |\n' "status-line updates seen" "$(field "$p_json" updates)"
echo "targets: start-up at most 16384 bytes, each update at most 64 bytes"
echo

if [ -x "$build/bench/tolvar_bench" ] || [ -x "$build/tolvar_bench" ]; then
  bench_bin=$([ -x "$build/bench/tolvar_bench" ] && echo "$build/bench/tolvar_bench" || echo "$build/tolvar_bench")
  echo "The file test against a bare directory scan"
  "$bench_bin" --benchmark_min_time=0.2 2>/dev/null
fi
