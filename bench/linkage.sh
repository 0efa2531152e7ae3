#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What is linked how: builds a Release binary in build/bench-release,
# installs it into a scratch prefix, and prints the libraries the installed
# program and the installed shared library load (ldd), and the link flags
# a program built on the static library takes (pkg-config --libs --static
# vornik).
#
# Usage: bench/linkage.sh
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 0 ] || { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2; }
scripts/deps.sh cmake g++ make pkg-config libxml2-dev libgif-dev libpng-dev zlib1g-dev liblzma-dev
build=build/bench-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORNIK_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target vornik vornik_shared vornik_static >/dev/null
prefix=$(mktemp -d "${TMPDIR:-/tmp}/vornik-prefix.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(dirname "$(find "$prefix" -name vornik.pc)")")
shown() { ldd "$1" | sed "s/ (0x[0-9a-f]*)//; s/^[[:space:]]*/  /"; }
echo "ldd bin/vornik:"
shown "$prefix/bin/vornik"
echo "ldd ${libdir#"$prefix"/}/$(basename "$(readlink -f "$libdir/libvornik.so")"):"
shown "$libdir/libvornik.so"
echo "pkg-config --libs --static vornik:"
echo "  $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --libs --static vornik | sed "s|$prefix|PREFIX|g")"
echo "pkg-config --libs vornik:"
echo "  $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --libs vornik | sed "s|$prefix|PREFIX|g")"
