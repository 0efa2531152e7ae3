#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A build for use needs no GoogleTest: with GoogleTest out of sight, the
# project configures, says the tests are not built and builds none of
# them; asked for the tests, it fails instead of building without them.
# Only configures: the build itself is the one every other test runs on.
# Usage: plain_build_test.sh CMAKE SOURCE_DIR
set -euo pipefail
cmake=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cmake" -S "$source" -B "$work/plain" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/log.txt" 2>&1 ||
  fail "the build does not configure without GoogleTest: $(cat "$work/log.txt")"
grep -q "GoogleTest not found: the tests are not built" "$work/log.txt" ||
  fail "the configuration does not say the tests are not built"
grep -q "^VORNIK_TESTS:BOOL=OFF$" "$work/plain/CMakeCache.txt" || fail "VORNIK_TESTS is not OFF"
[ ! -e "$work/plain/tests" ] || fail "the tests are configured"

"$cmake" -S "$source" -B "$work/off" -DVORNIK_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >"$work/log.txt" 2>&1 || fail "-DVORNIK_TESTS=OFF does not configure: $(cat "$work/log.txt")"
[ ! -e "$work/off/tests" ] || fail "the tests are configured with VORNIK_TESTS=OFF"

if "$cmake" -S "$source" -B "$work/asked" -DVORNIK_TESTS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >"$work/log.txt" 2>&1; then
  fail "-DVORNIK_TESTS=ON configures without GoogleTest"
fi
grep -q "GTest" "$work/log.txt" || fail "the failure does not name GoogleTest: $(cat "$work/log.txt")"
echo "without GoogleTest: configured with the tests off; asked for them, refused"
