#!/bin/sh
# The example script doc/examples/wait-for-export.sh, itself, started as
# cron starts a job: a session of its own (setsid), no terminal, standard
# input from /dev/null. Each branch of its `case` that the real program can
# reach is reached by it; the others by a stand-in that ends with the level.
#
#   tests/examples/wait_for_export_test.sh SOURCE_DIR TOLVAR_BINARY
set -eu
source_dir=$1
tolvar=$2
script=$source_dir/doc/examples/wait-for-export.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvar-example.XXXXXX")
started=
cleanup() {
  [ -z "$started" ] || kill "$started" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The import records each file it is given.
mkdir "$work/bin"
cat >"$work/bin/record-import" <<'END'
#!/bin/sh
echo "$1" >>"$IMPORTED"
END
chmod +x "$work/bin/record-import"
export IMPORT="$work/bin/record-import" IMPORTED="$work/imported.txt" TOLVAR="$tolvar"

inbox=$work/inbox
fresh_inbox() {
  rm -rf "$inbox" "$IMPORTED" "$work/out" "$work/err"
  mkdir "$inbox"
}

# Runs the script as cron would; its status in $status, its output in
# $work/out and $work/err.
run_script() {
  status=0
  setsid -w "$script" "$inbox" </dev/null >"$work/out" 2>"$work/err" || status=$?
}

expect() {
  want_status=$1
  want_err=$2
  [ "$status" = "$want_status" ] ||
    fail "$case: status $status, not $want_status; stderr: $(cat "$work/err")"
  [ "$(cat "$work/err")" = "$want_err" ] ||
    fail "$case: stderr was «$(cat "$work/err")», not «$want_err»"
}

# Found at the start, whatever its case: imported and moved aside.
case="the export is there"
fresh_inbox
echo data >"$inbox/Export-2027-01-02.csv"
echo data >"$inbox/export-old.txt"
run_script
expect 0 ""
[ "$(cat "$work/out")" = "wait-for-export: imported Export-2027-01-02.csv" ] ||
  fail "$case: stdout: $(cat "$work/out")"
[ "$(cat "$IMPORTED")" = "Export-2027-01-02.csv" ] || fail "$case: imported $(cat "$IMPORTED")"
[ -f "$inbox/imported/Export-2027-01-02.csv" ] || fail "$case: not moved aside"
[ -f "$inbox/export-old.txt" ] || fail "$case: another file was touched"

# Waiting: empty standard input does not end it. The export comes while
# the program waits, and is found at its next test.
# The script's child that is the program, once its wait has begun: the
# line of what it waits for is in its output.
waiting_program() {
  for _ in $(seq 1 500); do
    program=$(pgrep -P "$started" -x "$(basename "$tolvar")" || true)
    if [ -n "$program" ] && grep -q "seconds for file -" "/proc/$program/fd/1" 2>/dev/null; then
      echo "$program"
      return 0
    fi
    sleep 0.02
  done
  return 1
}
case="the export comes during the wait"
fresh_inbox
status=0
SECONDS_BETWEEN=1 setsid -w "$script" "$inbox" </dev/null >"$work/out" 2>"$work/err" &
started=$!
program=$(waiting_program) || fail "$case: the wait never began"
echo data >"$inbox/EXPORT-LATE.CSV"
wait "$started" || status=$?
started=
expect 0 ""
[ "$(cat "$IMPORTED")" = "EXPORT-LATE.CSV" ] || fail "$case: imported $(cat "$IMPORTED")"

# A signal to the program stops the wait; the script passes it on as 128 + n.
case="a signal stops the wait"
fresh_inbox
status=0
setsid -w "$script" "$inbox" </dev/null >"$work/out" 2>"$work/err" &
started=$!
program=$(waiting_program) || fail "$case: the wait never began"
kill -TERM "$program"
wait "$started" || status=$?
started=
expect 143 "wait-for-export: the wait was stopped by signal 15"

# A run-time error: its report, read from the program's output, is told.
case="a run-time error"
fresh_inbox
status=0
MINUTES=3000000000 run_script
[ "$status" = 1 ] || fail "$case: status $status"
grep -q '^wait-for-export: tolvar stopped: Overflow in module TOLVAR   at address [0-9A-F]\{4\}:[0-9A-F]\{4\}$' \
  "$work/err" || fail "$case: stderr: $(cat "$work/err")"

# The time-out: a minute (the shortest /M: there is), tested every second.
case="no export within the time"
fresh_inbox
MINUTES=1 SECONDS_BETWEEN=1 run_script
expect 1 "wait-for-export: no export in $inbox within 1 minutes"
[ ! -e "$IMPORTED" ] || fail "$case: something was imported"

# The levels the real program does not give in this start, from a stand-in.
cat >"$work/bin/level" <<'END'
#!/bin/sh
[ "$LEVEL" != 255 ] || printf '\r\nOverflow in module TOLVAR   at address 0001:B96A'
exit "$LEVEL"
END
chmod +x "$work/bin/level"
for row in \
  "0|1|wait-for-export: tolvar ended at once with 0 (its standard input ended)" \
  "1|1|wait-for-export: a key ended the wait (standard input gave a byte)" \
  "4|1|wait-for-export: tolvar was given no /F: switch" \
  "255|1|wait-for-export: tolvar stopped: Overflow in module TOLVAR   at address 0001:B96A" \
  "129|129|wait-for-export: the wait was stopped by signal 1" \
  "130|130|wait-for-export: the wait was stopped by signal 2" \
  "128|1|wait-for-export: tolvar ended with 128, which it never gives" \
  "5|1|wait-for-export: tolvar ended with 5, which it never gives"; do
  level=${row%%|*}
  rest=${row#*|}
  case="level $level"
  fresh_inbox
  LEVEL=$level TOLVAR=$work/bin/level run_script
  expect "${rest%%|*}" "${rest#*|}"
done
# The cron lines: five time fields and a command the shell can read; one
# that starts Tolvar itself gives it an input that never ends.
jobs=0
while IFS= read -r line; do
  case $line in
    '#'* | '' | [A-Z]*=*) continue ;;
  esac
  jobs=$((jobs + 1))
  command=$(printf '%s\n' "$line" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
  fields=$(printf '%s\n' "$line" | awk '{ print $1, $2, $3, $4, $5 }')
  printf '%s\n' "$fields" | grep -Eq '^([0-9*,/-]+ ){4}[0-9*,/-]+$' || fail "cron fields: $line"
  sh -n -c "$command" || fail "cron command: $command"
  case $command in
    tolvar*) case $command in *' 0>/dev/null'*) ;; *) fail "no 0>/dev/null: $command" ;; esac ;;
  esac
done <"$source_dir/doc/examples/crontab"
[ "$jobs" -ge 2 ] || fail "the crontab holds $jobs jobs"
echo "every branch of the example script behaves as it says"
