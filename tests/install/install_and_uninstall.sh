#!/bin/sh
# `make install` from a fresh build folder builds the program alone and puts
# it under DESTDIR and PREFIX; `make uninstall` then takes away exactly what
# it put there: every file and every directory it made, and nothing else.
#
#   tests/install/install_and_uninstall.sh SOURCE_DIR
set -eu
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvar-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Run from a make of its own, not the one that may run the suite.
unset MAKEFLAGS MFLAGS MAKELEVEL || true

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

build=$work/build
make_in_tree() { make -s -C "$source_dir" "$@" BUILD="$build" JOBS=2 >"$work/make.log" 2>&1 ||
  { cat "$work/make.log" >&2; fail "make $*"; }; }

# Under a DESTDIR the install makes itself, twice over (the second install
# changes nothing), and under one that already holds a file of another
# program in a directory the install shares.
root=$work/root
shared=$work/shared
mkdir -p "$shared/opt/tolvar/bin"
echo other >"$shared/opt/tolvar/bin/other"
for destdir in "$root" "$shared"; do
  make_in_tree install PREFIX=/opt/tolvar DESTDIR="$destdir"
  make_in_tree install PREFIX=/opt/tolvar DESTDIR="$destdir"
  for file in bin/tolvar share/man/man1/tolvar.1.gz share/doc/tolvar/copyright \
    share/doc/tolvar/changelog.gz; do
    [ -f "$destdir/opt/tolvar/$file" ] || fail "$file not installed under $destdir"
  done
  gzip -t "$destdir/opt/tolvar/share/man/man1/tolvar.1.gz" || fail "the man page is no gzip file"
  "$destdir/opt/tolvar/bin/tolvar" --version | grep -q '^tolvar 1\.0' ||
    fail "the installed program does not answer --version"
  make_in_tree uninstall
done
[ ! -e "$root" ] || fail "left under a DESTDIR of its own: $(find "$root")"
left=$(cd "$shared" && find . | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = ". ./opt ./opt/tolvar ./opt/tolvar/bin ./opt/tolvar/bin/other " ] ||
  fail "the shared DESTDIR should keep the other file and its directories alone, holds: $left"

# Only what is installed was built: none of the test programs.
for program in tolvar_tests tolvar_terminal_tests tolvar_probe; do
  [ ! -e "$build/$program" ] || fail "make install built $program"
done

# PREFIX alone, a directory that does not exist yet.
make_in_tree install PREFIX="$work/home/.local"
[ -x "$work/home/.local/bin/tolvar" ] || fail "not installed under PREFIX alone"
make_in_tree uninstall
[ ! -e "$work/home" ] || fail "left under PREFIX: $(find "$work/home")"
echo "install and uninstall leave nothing behind"
