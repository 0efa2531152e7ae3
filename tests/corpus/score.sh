#!/usr/bin/env bash
# Scores the modern reading (and pandoc, when installed) on every page of the
# corpus with the fidelity meter: what LibreOffice reads back from each
# document. Usage: tests/corpus/score.sh BUILD_DIR [JSON_OUT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: score.sh BUILD_DIR [JSON_OUT]}" && pwd)
meter=$here/../../../shared/tools/fidelity.py
[ -f "$meter" ] || meter=$here/../../shared/tools/fidelity.py
convs=(--conv "python3 $meter wrap-vornik $build/vornik --modern {in} {out}" --name modern)
if command -v pandoc >/dev/null; then
  convs+=(--conv "pandoc -f html -t rtf -s {in} -o {out}" --name pandoc)
fi
python3 "$meter" "${convs[@]}" ${2:+--json "$2"} "$here"/pages/*.html
