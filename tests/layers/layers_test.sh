#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The floors of src/ point one way. From the bottom:
#   vornik/ (the public headers, include/) and platform/
#   base/      what every layer uses: options, the channels and the trace,
#              text types, limits
#   rtf/       the low-level RTF writing both readings share
#   classic/   the classic reading, whole      modern/  the modern reading, whole
#   driver/    the run, the dialogue, the command line, the filter, the core
#   lib/ and main.cpp
# A file includes its own folder and the floors below it only; the two
# readings include nothing of each other, and main.cpp nothing of lib/.
# Usage: layers_test.sh SRC_DIR
#        layers_test.sh --self-test SRC_DIR   (an upward include must be caught)
set -euo pipefail

if [ "${1:-}" = "--self-test" ]; then
  src=$2
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -r "$src" "$work/src"
  "$0" "$work/src" >/dev/null || { echo "FAIL: the unchanged tree is refused"; exit 1; }
  for probe in "base/chaine.h:driver/run.h" "rtf/escape.h:classic/state.h" \
               "modern/context.h:classic/state.h" "classic/state.h:modern/context.h" \
               "platform/platform.h:base/options.h" "driver/run.h:lib/api.h"; do
    file=${probe%%:*}
    include=${probe#*:}
    cp "$src/$file" "$work/src/$file"
    echo "#include \"$include\"" >>"$work/src/$file"
    if "$0" "$work/src" >/dev/null; then
      echo "FAIL: $file including $include was not caught"
      exit 1
    fi
    cp "$src/$file" "$work/src/$file"
  done
  echo "layers self-test: ok"
  exit 0
fi

src=$1
status=0
refuse() {
  echo "FAIL: $1"
  status=1
}

# The floor of a folder (or of main.cpp); the readings share one floor.
floor_of() {
  case $1 in
    vornik | platform) echo 0 ;;
    base) echo 1 ;;
    rtf) echo 2 ;;
    classic | modern) echo 3 ;;
    driver) echo 4 ;;
    lib) echo 5 ;;
    main.cpp) echo 6 ;;
    *) echo 99 ;;
  esac
}

while IFS= read -r file; do
  rel=${file#"$src"/}
  folder=${rel%%/*}
  [ "$rel" = main.cpp ] && folder=main.cpp
  own=$(floor_of "$folder")
  if [ "$own" = 99 ]; then
    refuse "$rel is in a folder that has no floor"
    continue
  fi
  while IFS= read -r line; do
    included=$(sed -E 's/^[0-9]+:#include "([^"]+)".*/\1/' <<<"$line")
    target=${included%%/*}
    [ "$target" = "$included" ] && target=$folder  # an include without a folder
    [ "$target" = "$folder" ] && continue
    theirs=$(floor_of "$target")
    if [ "$theirs" = 99 ]; then
      # Generated headers sit beside the folder they belong to.
      [ -e "$src/$included.in" ] && continue
      refuse "$rel includes $included, which is in no floor"
    elif [ "$theirs" -ge "$own" ]; then
      refuse "$rel includes $included, which is not below it"
    fi
  done < <(grep -n '^#include "' "$file" || true)
done < <(find "$src" -name '*.h' -o -name '*.cpp' | sort)

# The in-memory file system belongs to the testing library only.
while IFS= read -r hit; do refuse "the program's code uses the in-memory file system: $hit"; done < <(
  grep -Hln 'platform/memory.h' "$src"/*/*.cpp "$src"/*.cpp |
    grep -v -e "^$src/platform/memory.cpp$" -e "^$src/driver/convert.cpp$" || true)
[ "$status" -eq 0 ] && echo "layers: ok"
exit "$status"
