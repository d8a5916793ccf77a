#!/bin/sh
# The directory of 200,000 entries that the large-directory tests search,
# made afresh at $1: $1/spool/entry-0000000.dat to entry-0199999.dat.
set -e
rm -rf "$1"
mkdir -p "$1/spool"
cd "$1/spool"
seq -f 'entry-%07g.dat' 0 199999 | xargs touch
