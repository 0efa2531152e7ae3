#!/bin/sh
# SPDX-License-Identifier: MIT
# Many small pages: 2,000 copies of examples/sample.htm (each in a folder of
# its own, so that each page has its own trace) converted by one call with
# -j 1, by one call with -j 0 (one job a core), and by one process a page.
# Prints the three times in seconds.
#   bench/bulk.sh [VORNIK_BINARY] [PAGES]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-$here/../build/rel/vornik}
pages=${2:-2000}
work=$(mktemp -d /tmp/vornik-bulk-XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

# Pages of about 10 KB: the sample page repeated.
page="$work/page.htm"
: > "$page"
while [ "$(wc -c < "$page" 2>/dev/null || echo 0)" -lt 10000 ]; do
  cat "$here/../examples/sample.htm" >> "$page"
done
i=0
while [ "$i" -lt "$pages" ]; do
  mkdir "$work/p$i"
  cp "$page" "$work/p$i/page.htm"
  i=$((i + 1))
done
cd "$work"
ls -d p*/page.htm > list

now() { date +%s.%N; }
clean() { rm -f p*/PAGE.RTF p*/page.RTF p*/TRACE.DOC; }
seconds() { echo "$2 - $1" | bc; }

clean
start=$(now)
xargs "$binary" -f -j 1 < list > /dev/null
one=$(seconds "$start" "$(now)")

clean
start=$(now)
xargs "$binary" -f -j 0 < list > /dev/null 2>&1
all=$(seconds "$start" "$(now)")

clean
start=$(now)
while read -r name; do "$binary" -f -n "$name" > /dev/null; done < list
each=$(seconds "$start" "$(now)")

echo "pages: $pages of $(wc -c < "$page") bytes"
echo "-j 1:             $one s"
echo "-j 0 ($(nproc) cores): $all s"
echo "a process a page: $each s"
