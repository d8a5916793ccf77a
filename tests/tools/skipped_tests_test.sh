#!/bin/sh
# tools/skipped-tests names every skipped test of a ctest run with its
# reason, and none that ran.
#
#   tests/tools/skipped_tests_test.sh SOURCE_DIR
set -eu
source_dir=$1
got=$("$source_dir/tools/skipped-tests" "$source_dir/tests/fixtures/ctest_results.xml")
expected="Skipped, 3 in all, each with its reason:
  Suite.RunsAsRoot: root reads every directory, whatever its permissions
  after_a_failed_fixture: Fixture dependency failed
  examples_run: systemd-analyze is not installed here"
if [ "$got" != "$expected" ]; then
  printf 'FAIL: expected\n%s\ngot\n%s\n' "$expected" "$got" >&2
  exit 1
fi
# A run without results, or with none skipped, prints nothing and passes.
[ -z "$("$source_dir/tools/skipped-tests" /nonexistent/results.xml)" ] || exit 1
echo "every skipped test is named with its reason"
