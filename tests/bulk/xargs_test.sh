#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A tree of 1,000 pages converted as the README shows, by `find | xargs
# -P 8` with -j: every page gets its own document, byte for byte the one it
# gets converted alone, and in the default reading its own trace, which
# names it; nothing else is left in the tree. Then the same tree again
# with --modern.
# Usage: xargs_test.sh VORNIK SAMPLE_PAGE
set -euo pipefail
vornik=$1 sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Ten kinds of page, each the sample with a paragraph of its own; page N of
# the tree is kind N mod 10, in a folder of its own (so a trace of its own).
for k in 0 1 2 3 4 5 6 7 8 9; do
  { cat "$sample"; printf '<p>Page kind %s: %s</p>\n' "$k" "$(printf 'word%.0s ' $(seq 0 "$k"))"; } \
    >"$work/kind$k.htm"
done
pages=1000
kinds=()
for k in 0 1 2 3 4 5 6 7 8 9; do kinds+=("$(cat "$work/kind$k.htm")"); done
folders=()
for ((n = 0; n < pages; n++)); do folders+=("$work/tree/d$((n / 100))/p$n"); done
mkdir -p "${folders[@]}"
for ((n = 0; n < pages; n++)); do printf '%s\n' "${kinds[n % 10]}" >"${folders[n]}/page.htm"; done

for reading in default modern; do
  flags=(-f -n)
  [ "$reading" = default ] || flags+=(--modern)
  # Each kind's document, converted alone through the filter.
  for k in 0 1 2 3 4 5 6 7 8 9; do
    "$vornik" "${flags[@]}" - <"$work/kind$k.htm" >"$work/kind$k.$reading.rtf" 2>/dev/null
  done
  status=0
  (cd "$work/tree" && find . -name page.htm -print0 |
    xargs -0 -n 40 -P 8 "$vornik" "${flags[@]}" -j 2 >"$work/console.txt" 2>"$work/errors.txt") ||
    status=$?
  [ "$status" -eq 0 ] || fail "$reading: xargs ended with status $status: $(head -c 500 "$work/errors.txt")"
  summaries=$(grep -c '^vornik: [0-9]* files: [0-9]* converted, 0 failed, 0 skipped$' "$work/errors.txt" || true)
  converted=$(sed -n 's/^vornik: [0-9]* files: \([0-9]*\) converted.*/\1/p' "$work/errors.txt" |
    awk '{ s += $1 } END { print s + 0 }')
  [ "$converted" -eq "$pages" ] || fail "$reading: the calls' summaries count $converted pages converted"
  [ "$summaries" -eq $(((pages + 39) / 40)) ] || fail "$reading: $summaries summaries for $(((pages + 39) / 40)) calls"
  # Every document against its kind's, in one pass: "p" and the page's
  # number, then the checksum.
  for k in 0 1 2 3 4 5 6 7 8 9; do
    echo "kind $k $(md5sum <"$work/kind$k.$reading.rtf" | cut -d' ' -f1)"
  done >"$work/expected.txt"
  (cd "$work/tree" && find . -name page.RTF -print0 | xargs -0 md5sum) >"$work/sums.txt"
  wrong=$(awk -v pages="$pages" '
    FILENAME ~ /expected/ { kind[$2] = $3; next }
    { split($2, part, "/"); n = substr(part[3], 2); seen[n] = 1
      if ($1 != kind[n % 10]) print $2 }
    END { for (n = 0; n < pages; n++) if (!(n in seen)) print "p" n " has no document" }' \
    "$work/expected.txt" "$work/sums.txt" | head -n 3)
  [ -z "$wrong" ] || fail "$reading: not the document of the page converted alone: $wrong"
  traces=$(find "$work/tree" -name TRACE.DOC | wc -l)
  if [ "$reading" = default ]; then
    [ "$traces" -eq "$pages" ] || fail "$traces traces for $pages pages"
    # Each trace names its own page, as given to the call.
    (cd "$work/tree" && find . -name TRACE.DOC -print0 | xargs -0 awk '
      FNR == 1 { if (name != "" && !found) print name; name = FILENAME; sub(/TRACE\.DOC$/, "page.htm", name); found = 0 }
      index($0, name) { found = 1 }
      END { if (name != "" && !found) print name }' >"$work/wrong.txt" || true)
    [ ! -s "$work/wrong.txt" ] || fail "traces that do not name their page: $(head -n 3 "$work/wrong.txt")"
  else
    [ "$traces" -eq 0 ] || fail "--modern wrote $traces traces"
  fi
  left=$(find "$work/tree" -type f ! -name page.htm ! -name page.RTF ! -name TRACE.DOC | head -n 3)
  [ -z "$left" ] || fail "$reading: files left in the tree: $left"
  find "$work/tree" \( -name page.RTF -o -name TRACE.DOC \) -delete
done
echo "xargs -P 8: $pages pages in each reading, every document and trace its page's own"
