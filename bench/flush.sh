#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The cost of the flush to disk that a document pays when it replaces an
# earlier one: builds a Release binary in build/bench-release, writes the
# text page at 10 MB and 100 MB into a scratch directory (under /tmp, or
# DIR for another disk), and converts each page several times onto a new
# name and, in turn, over the document of the run before (answering Y).
# Reports the median wall time of each and the difference.
#
# Usage: bench/flush.sh [--runs N] [--sizes "10 100"] [--dir DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

runs=7
sizes="10 100"
dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
  esac
done

scripts/deps.sh cmake g++ make coreutils
build=build/bench-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORNIK_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target vornik vornik_bench_generate vornik_bench_time >/dev/null
vornik=$root/$build/vornik
generate=$root/$build/bench/vornik_bench_generate
timeit=$root/$build/bench/vornik_bench_time

work=$(mktemp -d "$dir/vornik-flush.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo y >"$work/yes"

seconds() { "$timeit" "$@" 2>&1 >/dev/null <"$work/yes" | tail -n 1 | cut -d' ' -f1; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-4s %10s %12s %10s\n' MB "new name s" "replacing s" "flush s"
for size in $sizes; do
  input=$work/text-$size.htm
  "$generate" text "$size" 1 "$input"
  document=${input%.htm}.RTF
  : >"$work/new.times"
  : >"$work/replace.times"
  for ((n = 0; n < runs; n++)); do
    rm -f "$document"
    seconds "$vornik" "$input" >>"$work/new.times"
    seconds "$vornik" "$input" >>"$work/replace.times"
  done
  new=$(median <"$work/new.times")
  replace=$(median <"$work/replace.times")
  awk -v mb="$size" -v new="$new" -v replace="$replace" \
    'BEGIN { printf "%-4s %10.3f %12.3f %10.3f\n", mb, new, replace, replace - new }'
  rm -f "$input" "$document"
done
