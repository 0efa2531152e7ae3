#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the expected document and trace of a fixture from what the program
# gives now: tests/make_fixture.sh PATH, where PATH names the page under
# tests/fixtures, with or without its extension: block/headings for
# block/headings.htm, modern/tables for modern/tables.html.
# The reading follows the page, as in driver/fixtures_test.cpp: a .htm page
# is converted in the classic reading, a .html page (they live in
# fixtures/modern/) with --modern. The pictures folder beside the page, when
# there is one, is beside it in the run too.
# Read both files before committing them: they become the truth.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${VORNIK:-$here/../build/vornik}
page=${1%.html}
page=${page%.htm}
fixture=$here/fixtures/$page
case $1 in
  *.html) extension=html ;;
  *.htm) extension=htm ;;
  *)
    if [[ -f $fixture.htm && -f $fixture.html ]]; then
      echo "make_fixture.sh: both $page.htm and $page.html exist; name one with its extension" >&2
      exit 2
    elif [[ -f $fixture.html ]]; then
      extension=html
    else
      extension=htm
    fi
    ;;
esac
if [[ ! -f $fixture.$extension ]]; then
  echo "make_fixture.sh: no page $page.$extension under $here/fixtures" >&2
  exit 2
fi
reading=
# The modern reading writes a trace only where it is asked to.
if [[ $extension == html ]]; then reading="--modern --trace=TRACE.DOC"; fi
name=$(basename "$fixture")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixture.$extension" "$work/$name.$extension"
pictures=$(dirname "$fixture")/pictures
if [[ -d $pictures ]]; then cp -r "$pictures" "$work/pictures"; fi
(cd "$work" && "$bin" $reading "$name.$extension" </dev/null >/dev/null)
cp "$work/$name.RTF" "$fixture.rtf"
cp "$work/TRACE.DOC" "$fixture.trace"
