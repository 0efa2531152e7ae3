#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program and converts examples/sample.htm into examples/sample.RTF
# (with examples/TRACE.DOC beside it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh cmake g++ make pkg-config libxml2-dev libgif-dev libpng-dev
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVORNIK_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
rm -f examples/sample.RTF
build/release/vornik examples/sample.htm </dev/null
echo
echo "Written: examples/sample.RTF and examples/TRACE.DOC"
