#!/usr/bin/env bash
# Writes the expected document and trace of a modern fixture from what the
# program gives now: tests/make_modern_fixture.sh NAME (the file
# tests/fixtures/modern/NAME.html must exist). Read both files before
# committing them: they become the truth.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${VORNIK:-$here/../build/vornik}
fixture=$here/fixtures/modern/$1
name=$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixture.html" "$work/$name.html"
# The pictures the pages show, beside them.
cp -r "$here/fixtures/modern/pictures" "$work/pictures"
(cd "$work" && "$bin" --modern "$name.html" </dev/null >/dev/null)
cp "$work/$name.RTF" "$fixture.rtf"
cp "$work/TRACE.DOC" "$fixture.trace"
