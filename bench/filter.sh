#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The filter on a large page: builds a Release binary in build/bench-release,
# writes the tags page at 1000 MB (or SIZE) into a scratch directory (under
# /tmp, or DIR for another disk), converts it once with `vornik - <page
# >document` and once as a file, and reports the wall time and the peak
# resident memory of each (GNU time), whether the two documents are the
# same bytes, and whether the filter left anything in its $TMPDIR.
#
# Usage: bench/filter.sh [--size MB] [--mix text|tags|table] [--dir DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

size=1000
mix=tags
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --mix) mix=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
  esac
done

scripts/deps.sh cmake g++ make time coreutils
build=build/bench-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORNIK_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target vornik vornik_bench_generate >/dev/null
vornik=$root/$build/vornik

work=$(mktemp -d "$dir/vornik-filter.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
"$root/$build/bench/vornik_bench_generate" "$mix" "$size" 1 "$work/page.htm"

cd "$work"
/usr/bin/time -f "%e %M" -o filter.time env TMPDIR="$work/tmp" "$vornik" - <page.htm >filter.rtf 2>/dev/null
/usr/bin/time -f "%e %M" -o file.time "$vornik" page.htm </dev/null >/dev/null 2>&1
read -r filter_s filter_kb <filter.time
read -r file_s file_kb <file.time
same=no
cmp -s filter.rtf page.RTF && same=yes
left=$(find tmp -mindepth 1 | wc -l)
printf '%s page, %s MB: filter %s s, peak %s kB; file conversion %s s, peak %s kB\n' \
  "$mix" "$size" "$filter_s" "$filter_kb" "$file_s" "$file_kb"
printf 'documents the same bytes: %s; files left in the filter'"'"'s TMPDIR: %s\n' "$same" "$left"
[ "$same" = yes ] && [ "$left" -eq 0 ]
