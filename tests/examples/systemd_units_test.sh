#!/bin/sh
# The example systemd units: systemd-analyze verify finds nothing to say
# of them, and the service's command, started as systemd starts it (its
# working directory and environment, standard input /dev/null, no
# terminal), finds the file and ends with a level its SuccessExitStatus=
# counts as success. Skips (77) where systemd-analyze is not installed.
#
#   tests/examples/systemd_units_test.sh SOURCE_DIR TOLVAR_BINARY
set -eu
source_dir=$1
tolvar=$2
examples=$source_dir/doc/examples
service=$examples/wait-for-export.service
timer=$examples/wait-for-export.timer

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "systemd-analyze is not installed here (Debian's systemd package has it)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvar-units.XXXXXX")
trap 'rm -rf "$work"' EXIT

# It warns of a wrong value and goes on, so anything it says is a failure.
said=$(cd "$work" && systemd-analyze verify "$service" "$timer" 2>&1) ||
  fail "systemd-analyze verify: $said"
[ -z "$said" ] || fail "systemd-analyze verify: $said"

value_of() { sed -n "s/^$1=//p" "$service"; }
exec_start=$(value_of ExecStart)
# Run by sh below as systemd would split it: nothing systemd reads
# otherwise ($ variables, % specifiers, \ escapes) may be in it.
case $exec_start in
  *'$'* | *%* | *\\*) fail "ExecStart holds what systemd reads otherwise than sh: $exec_start" ;;
esac
[ "$(value_of StandardInput)" = null ] || fail "StandardInput is not null"

# The working directory, with the export in it, and the import the command names.
mkdir "$work/inbox" "$work/bin"
echo data >"$work/inbox/export-2027-01-02.csv"
cat >"$work/bin/import-export" <<'END'
#!/bin/sh
ls >"$IMPORT_RAN"
END
chmod +x "$work/bin/import-export"
status=0
(
  cd "$work/inbox"
  for setting in $(value_of Environment); do export "${setting?}"; done
  export PATH="$(dirname "$tolvar"):$work/bin:$PATH" IMPORT_RAN="$work/import-ran"
  eval "setsid -w $exec_start" </dev/null >/dev/null 2>"$work/err"
) || status=$?
[ -z "$(cat "$work/err")" ] || fail "the service told: $(cat "$work/err")"
[ "$(cat "$work/import-ran" 2>/dev/null)" = "export-2027-01-02.csv" ] ||
  fail "the /R: command did not run in the working directory"
success=no
for level in 0 $(value_of SuccessExitStatus); do
  [ "$level" != "$status" ] || success=yes
done
[ $success = yes ] || fail "the found file ends with $status, which the unit counts as a failure"
[ "$status" = 3 ] || fail "the found file ended with $status, not 3"
echo "the units verify, and the service's command succeeds on a found file"
