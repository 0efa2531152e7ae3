#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws docs/sample.png and docs/sample-modern.png: the sample page
# examples/sample.htm converted by the program, by default and with
# --modern, and shown by LibreOffice (the document printed to PDF, its
# first page drawn at 80 dpi). Run it again whenever the sample or the
# program changes: docs/render.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh cmake g++ make pkg-config libxml2-dev libreoffice-writer-nogui poppler-utils fonts-liberation2
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVORNIK_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/sample.htm "$work/sample.htm"
(cd "$work" && "$root/build/release/vornik" sample.htm </dev/null >/dev/null)
soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
  --infilter="Rich Text Format" --convert-to pdf --outdir "$work" "$work/sample.RTF" >/dev/null 2>&1
if [ ! -f "$work/sample.pdf" ]; then
  echo "LibreOffice could not open the document" >&2
  exit 1
fi
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$work/sample.pdf" docs/sample
echo "Written: docs/sample.png"

mkdir "$work/modern"
cp examples/sample.htm "$work/modern/sample.htm"
(cd "$work/modern" && "$root/build/release/vornik" --modern sample.htm </dev/null >/dev/null)
soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
  --infilter="Rich Text Format" --convert-to pdf --outdir "$work/modern" "$work/modern/sample.RTF" >/dev/null 2>&1
if [ ! -f "$work/modern/sample.pdf" ]; then
  echo "LibreOffice could not open the modern document" >&2
  exit 1
fi
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$work/modern/sample.pdf" docs/sample-modern
echo "Written: docs/sample-modern.png"
