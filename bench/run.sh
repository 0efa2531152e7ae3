#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Benchmark: builds a Release binary in build/bench-release, writes the
# four benchmark pages (text, tags, table, real) at 10 MB and 100 MB into a
# scratch directory under /tmp, and converts each several times, pinned to
# one core. For every page it reports the median wall time, the throughput,
# the peak resident memory, and the same file copied with cp in the same
# run as the floor. It also checks that each document is the one recorded
# in bench/checksums (or, with --reference, the one an older build writes).
#
# Usage: bench/run.sh [--runs N] [--sizes "10 100"] [--mixes "text tags table real"]
#                     [--cpu N] [--reference GIT-REVISION] [--update-checksums]
#                     [--keep]
#   --runs N            runs of each command (default 5); the median counts
#   --sizes LIST        page sizes in MB (default "10 100")
#   --mixes LIST        which pages (default "text tags table real"; real is
#                       the corpus' documentation pages, bench/real_page.py)
#   --cpu N             the core the commands are pinned to (default 1)
#   --reference REV     also build REV in a scratch work tree (or take REV
#                       as the program when it names one), require its
#                       documents to be byte for byte the same, and time it
#                       in the same turns ("vs ref": its time over ours)
#   --update-checksums  record the documents' checksums in bench/checksums
#                       instead of checking them
#   --keep              leave the scratch directory in place
#   --pandoc            also time pandoc (when installed) on the 10 MB pages
#
# Then the modern reading (vornik --modern) of the same pages, beside its
# floor: the parser alone (vornik_bench_parse, libxml2's HTML parser with
# handlers that do nothing), with the modern reading's speed over the
# parser's and its peak memory; with --pandoc, pandoc's time on the same
# page and how many times faster the modern reading is.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

runs=5
sizes="10 100"
mixes="text tags table real"
cpu=1
reference=""
update=0
keep=0
pandoc=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --mixes) mixes=$2; shift 2 ;;
    --cpu) cpu=$2; shift 2 ;;
    --reference) reference=$2; shift 2 ;;
    --update-checksums) update=1; shift ;;
    --keep) keep=1; shift ;;
    --pandoc) pandoc=1; shift ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
  esac
done

scripts/deps.sh cmake g++ make pkg-config libxml2-dev libgif-dev libpng-dev zlib1g-dev liblzma-dev util-linux coreutils python3
build=build/bench-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORNIK_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target vornik vornik_bench_generate vornik_bench_time vornik_bench_floor \
  vornik_bench_parse >/dev/null
vornik=$root/$build/vornik
generate=$root/$build/bench/vornik_bench_generate
timeit=$root/$build/bench/vornik_bench_time
floor=$root/$build/bench/vornik_bench_floor
parse=$root/$build/bench/vornik_bench_parse

work=$(mktemp -d "${TMPDIR:-/tmp}/vornik-bench.XXXXXX")
ref_tree=""
cleanup() {
  if [ -n "$ref_tree" ]; then git -C "$root" worktree remove --force "$ref_tree" >/dev/null 2>&1 || true; fi
  if [ "$keep" -eq 0 ]; then rm -rf "$work"; else echo "Scratch directory kept: $work"; fi
}
trap cleanup EXIT

ref_vornik=""
if [ -n "$reference" ] && [ -f "$reference" ] && [ -x "$reference" ]; then
  ref_vornik=$(cd "$(dirname "$reference")" && pwd)/$(basename "$reference")
elif [ -n "$reference" ]; then
  ref_tree=$work/reference-tree
  git -C "$root" worktree add --detach "$ref_tree" "$reference" >/dev/null 2>&1
  cmake -S "$ref_tree" -B "$work/reference-build" -DCMAKE_BUILD_TYPE=Release -DVORNIK_TESTS=OFF >/dev/null
  cmake --build "$work/reference-build" -j 2 --target vornik >/dev/null
  ref_vornik=$work/reference-build/vornik
fi

# The page of a mix: the generator's, or for "real" the corpus' real pages
# (bench/real_page.py).
make_page() {
  if [ "$1" = real ]; then
    python3 bench/real_page.py "$2" "$3"
  else
    "$generate" "$1" "$2" 1 "$3"
  fi
}

pin=()
if command -v taskset >/dev/null && taskset -c "$cpu" true 2>/dev/null; then pin=(taskset -c "$cpu"); fi

# Runs a command under the timer; prints "SECONDS PEAK_KB".
measure() {
  local result
  result=$("$timeit" "${pin[@]}" "$@" 2>&1 >/dev/null </dev/null | tail -n 1)
  set -- $result
  if [ "${3:-1}" != 0 ]; then
    echo "command failed: $result" >&2
    return 1
  fi
  echo "$1 $2"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Converts INPUT with the program given, leaving INPUT's document in place.
convert() {
  local program=$1 input=$2
  rm -f "${input%.htm}.RTF"
  measure "$program" "$input"
}

checksums=bench/checksums
new_checksums=$work/checksums
failed=0
declare -A seconds

printf '%-6s %6s %9s %9s %9s %8s %9s %9s %8s %8s %9s  %s\n' \
  mix MB "cp s" "cp MB/s" "floor s" "vs cp" "vornik s" "MB/s" "vs cp" "vs floor" "peak KB" check
for mix in $mixes; do
  for size in $sizes; do
    input=$work/$mix-$size.htm
    make_page "$mix" "$size" "$input"
    bytes=$(stat -c %s "$input")
    # One conversion first, untimed: it reads the page into the cache, and
    # its document and trace give the floor its sizes.
    convert "$vornik" "$input" >/dev/null
    document=${input%.htm}.RTF
    doc_bytes=$(stat -c %s "$document")
    prologue_bytes=$(head -n 42 "$document" | wc -c)
    trace_bytes=$(stat -c %s "$work/TRACE.DOC")
    : >"$work/cp.times"
    : >"$work/floor.times"
    : >"$work/vornik.times"
    : >"$work/vornik.rss"
    : >"$work/reference.times"
    # The three commands take turns, so that each meets the machine as the
    # others do (the writing back of what the one before wrote included).
    for ((n = 0; n < runs; n++)); do
      rm -f "$work/copy.htm"
      measure cp "$input" "$work/copy.htm" | cut -d' ' -f1 >>"$work/cp.times"
      rm -f "$work/floor.RTF" "$work/floorTRACE.DOC"
      measure "$floor" "$input" $((doc_bytes - prologue_bytes)) "$prologue_bytes" "$trace_bytes" |
        cut -d' ' -f1 >>"$work/floor.times"
      # (The reference goes before ours, so that the document left behind
      # is ours.)
      if [ -n "$ref_vornik" ]; then
        convert "$ref_vornik" "$input" | cut -d' ' -f1 >>"$work/reference.times"
      fi
      set -- $(convert "$vornik" "$input")
      echo "$1" >>"$work/vornik.times"
      echo "$2" >>"$work/vornik.rss"
    done
    rm -f "$work/copy.htm" "$work/floor.RTF" "$work/floorTRACE.DOC"
    fl_s=$(median <"$work/floor.times")
    cp_s=$(median <"$work/cp.times")
    vk_s=$(median <"$work/vornik.times")
    rss=$(sort -n "$work/vornik.rss" | tail -n 1)
    rf_s=0
    if [ -n "$ref_vornik" ]; then rf_s=$(median <"$work/reference.times"); fi
    seconds[$mix-$size]=$vk_s
    sum=$(sha256sum "$document" | cut -d' ' -f1)
    echo "$mix $size $sum" >>"$new_checksums"
    check=ok
    if [ "$update" -eq 0 ]; then
      recorded=$(awk -v m="$mix" -v s="$size" '$1 == m && $2 == s { print $3 }' "$checksums" 2>/dev/null || true)
      if [ -z "$recorded" ]; then
        check="no checksum"
      elif [ "$recorded" != "$sum" ]; then
        check="CHECKSUM DIFFERS"
        failed=1
      fi
    fi
    if [ -n "$ref_vornik" ]; then
      mv "$document" "$work/fast.RTF"
      convert "$ref_vornik" "$input" >/dev/null
      if cmp -s "$document" "$work/fast.RTF"; then
        check="$check, same as $reference"
      else
        check="$check, DIFFERS FROM $reference"
        failed=1
      fi
    fi
    rm -f "$document" "$work/fast.RTF" "$work/TRACE.DOC"
    awk -v mix="$mix" -v size="$size" -v b="$bytes" -v c="$cp_s" -v f="$fl_s" -v v="$vk_s" -v r="$rss" -v k="$check" \
        -v ref="$rf_s" \
      'BEGIN { printf "%-6s %6s %9.4f %9.0f %9.4f %8.3f %9.4f %9.0f %8.3f %8.3f %9d  %s",
               mix, size, c, b / 1e6 / c, f, c / f, v, b / 1e6 / v, c / v, f / v, r, k
               if (ref > 0) printf "; reference %.4f s, vs ref %.3f", ref, ref / v
               printf "\n" }'
    rm -f "$input"
  done
done

# Growth of the time with the input: the largest size against the smallest.
set -- $sizes
if [ $# -ge 2 ]; then
  small=$1
  large=${!#}
  for mix in $mixes; do
    awk -v m="$mix" -v s="$small" -v l="$large" -v a="${seconds[$mix-$small]}" -v b="${seconds[$mix-$large]}" \
      'BEGIN { printf "%s: %s MB takes %.2f times as long as %s MB\n", m, l, b / a, s }'
  done
fi

# The modern reading beside the parser alone (and pandoc).
echo
printf '%-6s %6s %9s %9s %9s %9s %9s %9s %9s %9s\n' \
  mix MB "parse s" "parse MB/s" "modern s" "MB/s" "vs parse" "peak KB" "pandoc s" "vs pandoc"
for mix in $mixes; do
  for size in $sizes; do
    input=$work/$mix-$size.htm
    make_page "$mix" "$size" "$input"
    bytes=$(stat -c %s "$input")
    convert_modern() { rm -f "${input%.htm}.RTF"; measure "$vornik" --modern "$input"; }
    convert_modern >/dev/null
    : >"$work/parse.times"
    : >"$work/modern.times"
    : >"$work/modern.rss"
    for ((n = 0; n < runs; n++)); do
      measure "$parse" "$input" | cut -d' ' -f1 >>"$work/parse.times"
      set -- $(convert_modern)
      echo "$1" >>"$work/modern.times"
      echo "$2" >>"$work/modern.rss"
    done
    pa_s=$(median <"$work/parse.times")
    mo_s=$(median <"$work/modern.times")
    rss=$(sort -n "$work/modern.rss" | tail -n 1)
    pd_s=0
    if [ "$pandoc" -eq 1 ] && [ "$size" = 10 ] && command -v pandoc >/dev/null; then
      pd_s=$(measure pandoc -f html -t rtf -s "$input" -o "$work/pandoc.rtf" | cut -d' ' -f1)
    fi
    awk -v mix="$mix" -v size="$size" -v b="$bytes" -v p="$pa_s" -v m="$mo_s" -v r="$rss" -v d="$pd_s" \
      'BEGIN { printf "%-6s %6s %9.4f %9.0f %9.4f %9.0f %9.3f %9d", mix, size, p, b / 1e6 / p, m, b / 1e6 / m, p / m, r;
               if (d > 0) printf " %9.2f %9.0f\n", d, d / m; else printf " %9s %9s\n", "-", "-" }'
    rm -f "$input" "${input%.htm}.RTF" "$work/pandoc.rtf"
  done
done

if [ "$update" -eq 1 ]; then
  cp "$new_checksums" "$checksums"
  echo "Recorded the documents' checksums in $checksums"
fi
if [ "$failed" -ne 0 ]; then
  echo "A document is not the one expected" >&2
  exit 1
fi
