#!/usr/bin/env bash
# The layers of src/ point one way: src/platform includes nothing of the
# program above it, src/rtf nothing of src/html, and src/driver includes
# src/html only where the run starts the scanner (run.cpp).
# Usage: layers_test.sh SRC_DIR
set -euo pipefail
src=$1
status=0
refuse() {
  echo "FAIL: $1"
  status=1
}
while IFS= read -r hit; do refuse "platform includes a layer above it: $hit"; done < <(
  grep -Hn '#include "' "$src"/platform/* | grep -v '#include "platform/' || true)
while IFS= read -r hit; do refuse "rtf includes html: $hit"; done < <(
  grep -Hn '#include "html/' "$src"/rtf/* || true)
while IFS= read -r hit; do refuse "driver includes html outside run.cpp: $hit"; done < <(
  grep -Hn '#include "html/' "$src"/driver/* | grep -v "^$src/driver/run.cpp:" || true)
# The in-memory file system belongs to the testing library only.
while IFS= read -r hit; do refuse "the program's code uses the in-memory file system: $hit"; done < <(
  grep -Hln 'platform/memory.h' "$src"/*/*.cpp "$src"/*.cpp |
    grep -v -e "^$src/platform/memory.cpp$" -e "^$src/driver/convert.cpp$" || true)
[ "$status" -eq 0 ] && echo "layers: ok"
exit "$status"
