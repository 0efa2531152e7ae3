#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up: what a page of about 10 KB costs in a process of its own.
# Builds a Release binary in build/bench-release (or takes --vornik), and
# times, taking turns and pinned to one core, cp copying the page, the
# program in its default reading, with --modern, and --version, and with
# --old another build in its default reading (and --modern, when it has
# one), each writing new files. Prints each command's median wall time in
# milliseconds, its ratio to cp and to the old build's default reading,
# and its peak resident memory; then the libraries the program loads (ldd).
#
# Usage: bench/startup.sh [--runs N] [--cpu N] [--vornik BINARY] [--old BINARY]
#   --runs N         runs of each command (default 300)
#   --cpu N          the core the commands run on (default 1)
#   --vornik BINARY  the program to time instead of building one
#   --old BINARY     an older build to time beside it
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

runs=300
cpu=1
vornik=""
old=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --cpu) cpu=$2; shift 2 ;;
    --vornik) vornik=$2; shift 2 ;;
    --old) old=$2; shift 2 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
  esac
done

build=build/bench-release
scripts/deps.sh cmake g++ make pkg-config libxml2-dev libgif-dev libpng-dev zlib1g-dev liblzma-dev util-linux coreutils
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORNIK_TESTS=OFF >/dev/null
targets=(vornik_bench_time)
[ -n "$vornik" ] || targets+=(vornik)
cmake --build "$build" -j 2 --target "${targets[@]}" >/dev/null
[ -n "$vornik" ] || vornik=$root/$build/vornik
timeit=$root/$build/bench/vornik_bench_time

work=$(mktemp -d "${TMPDIR:-/tmp}/vornik-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The commands below inherit the core.
if command -v taskset >/dev/null && taskset -c "$cpu" true 2>/dev/null; then
  taskset -pc "$cpu" $$ >/dev/null
fi

# The page: the sample page repeated up to about 10 KB.
page=$work/page.htm
: >"$page"
while [ "$(wc -c <"$page")" -lt 10000 ]; do cat examples/sample.htm >>"$page"; done

names=(cp default modern version)
commands=("cp $page $work/copy.htm" "$vornik -f $page" "$vornik -f --modern $page"
          "$vornik --version")
if [ -n "$old" ]; then
  names+=(old)
  # Builds before the option -f ask nothing here either: the document
  # never exists when a command starts.
  old_force=""
  if "$old" --help 2>&1 | grep -q -- '-f\b'; then old_force="-f "; fi
  commands+=("$old $old_force$page")
  if "$old" --help 2>&1 | grep -q -- --modern; then
    names+=(old-modern)
    commands+=("$old -f --modern $page")
  fi
fi
for name in "${names[@]}"; do : >"$work/$name.times"; : >"$work/$name.rss"; done
for ((n = 0; n < runs; n++)); do
  for k in "${!names[@]}"; do
    # Each command writes new files, as a page converted for the first
    # time does (a document that replaces another is flushed to disk first).
    rm -f "$work/copy.htm" "$work/page.RTF" "$work/TRACE.DOC"
    # shellcheck disable=SC2086
    set -- $("$timeit" ${commands[$k]} 2>&1 >/dev/null </dev/null | tail -n 1)
    [ "${3:-1}" = 0 ] || { echo "failed: ${commands[$k]}" >&2; exit 1; }
    echo "$1" >>"$work/${names[$k]}.times"
    echo "$2" >>"$work/${names[$k]}.rss"
  done
done

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
cp_s=$(median "$work/cp.times")
old_s=0
[ -z "$old" ] || old_s=$(median "$work/old.times")
echo "a page of $(wc -c <"$page") bytes, $runs runs each, taking turns on core $cpu"
printf '%-11s %9s %7s %7s %8s\n' command ms "vs cp" "vs old" "peak KB"
for name in "${names[@]}"; do
  s=$(median "$work/$name.times")
  rss=$(sort -n "$work/$name.rss" | tail -n 1)
  awk -v n="$name" -v s="$s" -v c="$cp_s" -v o="$old_s" -v r="$rss" \
    'BEGIN { printf "%-11s %9.3f %7.2f ", n, s * 1000, s / c
             if (o > 0) printf "%7.2f", s / o; else printf "%7s", "-"
             printf " %8d\n", r }'
done
echo
echo "ldd $vornik:"
ldd "$vornik" | sed 's/ (0x[0-9a-f]*)//; s/^[[:space:]]*/  /'
