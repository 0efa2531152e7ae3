#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Many small pages: PAGES copies of a page of about 10 KB (examples/sample.htm
# repeated), each in a folder of its own so that each page has its own
# trace, converted by one call with -j 1, by one call with -j 0 (one job a
# core), each call given all the pages, and by one process a page. Each
# way converts a tree of its own, made beforehand: no file is removed
# between them, since on a file system that looks past recently deleted
# inodes (ext4 without a journal) the files made next would pay for it.
# Prints, for each way, the wall time, the user and system time of its
# processes, and the speed-up over -j 1.
#
# Usage: bench/bulk.sh [--pages N] [--dir DIR] [--each N] [VORNIK_BINARY]
#   --pages N   pages converted by -j 1 and -j 0 (default 2000)
#   --dir DIR   where the trees are made (default $TMPDIR or /tmp); /dev/shm
#               shows the program without the disk's file system
#   --each N    pages converted by a process each (default: as many), the
#               time given for all the pages
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pages=2000
dir=${TMPDIR:-/tmp}
each=""
binary=$here/../build/rel/vornik
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) pages=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --each) each=$2; shift 2 ;;
    -*) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
    *) binary=$1; shift ;;
  esac
done
[ -n "$each" ] || each=$pages
work=$(mktemp -d "$dir/vornik-bulk-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

page="$work/page.htm"
: >"$page"
while [ "$(wc -c <"$page")" -lt 10000 ]; do cat "$here/../examples/sample.htm" >>"$page"; done
tree() {
  local i=0
  mkdir "$work/$1"
  while [ "$i" -lt "$2" ]; do
    mkdir "$work/$1/p$i"
    cp "$page" "$work/$1/p$i/page.htm"
    i=$((i + 1))
  done
  (cd "$work/$1" && ls -d p*/page.htm >list)
}
tree one "$pages"
tree all "$pages"
tree each "$each"
sync

TIMEFORMAT='%R %U %S'
# Runs a command in a tree; prints "WALL USER SYSTEM" in seconds.
timed() {
  local tree=$1
  shift
  { time (cd "$work/$tree" && "$@" >/dev/null 2>&1); } 2>&1 | tail -n 1
}
per_process() { while read -r name; do "$binary" -f -n "$name"; done <list; }

set -- $(timed one xargs -s 1500000 "$binary" -f -j 1 <"$work/one/list")
one=$1 one_user=$2 one_sys=$3
set -- $(timed all xargs -s 1500000 "$binary" -f -j 0 <"$work/all/list")
all=$1 all_user=$2 all_sys=$3
set -- $(timed each per_process)
each_s=$1 each_user=$2 each_sys=$3

echo "pages: $pages of $(wc -c <"$page") bytes, in $dir ($(df -T "$dir" | awk 'NR == 2 { print $2 }')), $(nproc) cores"
printf '%-22s %9s %9s %9s %9s\n' way "wall s" "user s" "system s" "vs -j 1"
row() { awk -v w="$1" -v s="$2" -v u="$3" -v k="$4" -v o="$one" -v p="$5" -v n="$pages" \
  'BEGIN { f = n / p; printf "%-22s %9.3f %9.3f %9.3f %9.2f\n", w, s * f, u * f, k * f, o / (s * f) }'; }
row "-j 1" "$one" "$one_user" "$one_sys" "$pages"
row "-j 0" "$all" "$all_user" "$all_sys" "$pages"
row "a process a page" "$each_s" "$each_user" "$each_sys" "$each"
if [ "$each" != "$pages" ]; then echo "(a process a page: $each pages timed, the time given for $pages)"; fi
