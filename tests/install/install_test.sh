#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and checks what a user gets:
# the program, which tells its version, the manual page, which man renders
# without a warning, and the licence.
# Usage: install_test.sh CMAKE BUILD_DIR VERSION
# Exit status 77 (skipped) when man is missing, except in CI.
set -euo pipefail
cmake=$1 build=$2 version=$3
if ! command -v man >/dev/null; then
  if [ -n "${CI:-}" ]; then echo "FAIL: man is not installed (package man-db)"; exit 1; fi
  echo "SKIP: man is not installed (package man-db)"; exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
[ -x "$prefix/bin/vornik" ] || fail "no program in $prefix/bin"
got=$("$prefix/bin/vornik" --version)
[ "$got" = "vornik $version" ] || fail "the installed program says '$got', not 'vornik $version'"
grep -q "^MIT License" "$prefix/share/doc/vornik/LICENSE" || fail "no licence in $prefix/share/doc/vornik"
page=$prefix/share/man/man1/vornik.1
[ -f "$page" ] || fail "no manual page in $prefix/share/man/man1"
grep -q "^\.TH VORNIK 1 .*\"vornik $version\"" "$page" || fail "the manual page is not of version $version"

rendered=$prefix/rendered.txt
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$rendered" 2>"$prefix/warnings.txt" ||
  fail "man could not render the page: $(cat "$prefix/warnings.txt")"
[ ! -s "$prefix/warnings.txt" ] || fail "man warns: $(cat "$prefix/warnings.txt")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "THE DIALOGUE" FILES TAGS "EXIT STATUS" EXAMPLES; do
  grep -q "^$section\$" "$rendered" || fail "the rendered page has no section $section"
done
for word in TRACE.DOC ".vornik-" "--help" "--version" "Make your mind up"; do
  grep -qF -- "$word" "$rendered" || fail "the rendered page does not mention $word"
done
echo "installed: bin/vornik ($got), share/man/man1/vornik.1 ($(wc -l <"$rendered") lines rendered)"
