#!/usr/bin/env bash
# Writes the expected document and trace of a fixture from what the program
# gives now: tests/make_fixture.sh AREA/NAME (the .htm must exist).
# Read both files before committing them: they become the truth.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${VORNIK:-$here/../build/vornik}
fixture=$here/fixtures/$1
name=$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixture.htm" "$work/$name.htm"
(cd "$work" && "$bin" "$name.htm" </dev/null >/dev/null)
cp "$work/$name.RTF" "$fixture.rtf"
cp "$work/TRACE.DOC" "$fixture.trace"
