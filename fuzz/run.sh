#!/bin/sh
# Runs every fuzz target built in BUILD_DIR for SECONDS each; stops at the
# first one that finds a crash (its input is left next to the target).
set -eu
build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS}
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS}
here=$(cd "$(dirname "$0")" && pwd)

found=0
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target")
  corpus="$build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="$here/seeds/${name%_fuzz}"
  [ -d "$seeds" ] || seeds=
  echo "== $name for ${seconds}s"
  # shellcheck disable=SC2086 # an empty $seeds must vanish
  "$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/fuzz/$name-" "$corpus" $seeds
done
if [ "$found" = 0 ]; then
  echo "no fuzz targets built in $build/fuzz" >&2
  exit 1
fi
