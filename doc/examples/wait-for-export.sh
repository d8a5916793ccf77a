#!/bin/sh
# Waits for tonight's export, any EXPORT-*.CSV (in any case) in the inbox,
# for at most two hours, then imports each one and moves it aside; says why
# not otherwise. Meant for cron or a systemd timer: it needs no terminal.
#
#   wait-for-export.sh [INBOX]          INBOX: /srv/export/inbox when not given
#
# Settings, for a trial run: TOLVAR (the program, `tolvar` on the PATH),
# MINUTES (the longest wait, 120), SECONDS_BETWEEN (between two tests, 30),
# IMPORT (the command given each file, `import-export` on the PATH).
#
# Exit status: 0 imported, 1 nothing to import or a failure (said on
# standard error), 128+n when a signal stopped the wait.
set -u

inbox=${1:-/srv/export/inbox}
tolvar=${TOLVAR:-tolvar}
minutes=${MINUTES:-120}
interval=${SECONDS_BETWEEN:-30}
import=${IMPORT:-import-export}
me=wait-for-export

cd "$inbox" || exit 1
console=$(mktemp) || exit 1
trap 'rm -f "$console"' EXIT

# Tolvar takes a redirected standard input as keys, and its end as the end
# of the wait (level 0). Under cron and systemd standard input is empty, so
# it is opened for writing only (0>/dev/null): no key and no end can come.
# TOLVAR_DELIVERY=none: no /R: or /C: is given, and the levels below decide.
# What Tolvar writes on standard output (a status line at every test, a
# run-time error's report) goes to a file, read only when something fails.
TOLVAR_DELIVERY=none "$tolvar" '/F:EXPORT-*.CSV' "/D:$interval" "/M:$minutes" 0>/dev/null >"$console"
level=$?

case $level in
  3)
    mkdir -p imported || exit 1
    status=0
    # The file test matches without regard to case; so does this.
    for file in [Ee][Xx][Pp][Oo][Rr][Tt]-*.[Cc][Ss][Vv]; do
      [ -f "$file" ] || continue
      if "$import" "$file"; then
        mv "$file" imported/ && echo "$me: imported $file"
      else
        echo "$me: $import failed on $file" >&2
        status=1
      fi
    done
    exit $status
    ;;
  2)
    echo "$me: no export in $inbox within $minutes minutes" >&2
    exit 1
    ;;
  1)
    echo "$me: a key ended the wait (standard input gave a byte)" >&2
    exit 1
    ;;
  0)
    echo "$me: tolvar ended at once with 0 (its standard input ended)" >&2
    exit 1
    ;;
  4)
    echo "$me: tolvar was given no /F: switch" >&2
    exit 1
    ;;
  255)
    echo "$me: tolvar stopped: $(tr -d '\r' <"$console" | grep ' in module ' | tail -n 1)" >&2
    exit 1
    ;;
  *)
    if [ "$level" -gt 128 ]; then
      echo "$me: the wait was stopped by signal $((level - 128))" >&2
      exit "$level"
    fi
    echo "$me: tolvar ended with $level, which it never gives" >&2
    exit 1
    ;;
esac
