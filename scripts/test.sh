#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the formatting, builds the program and runs every test: the suite
# in a Debug and a Release build with warnings as errors, in a build without
# the sixteen-byte (SSE2) paths, and again under AddressSanitizer and
# UndefinedBehaviorSanitizer; the library's thread test under
# ThreadSanitizer; then fuzzes the conversion for two minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh cmake g++ make pkg-config libxml2-dev libgif-dev libpng-dev zlib1g-dev liblzma-dev libgtest-dev libgmock-dev
jobs=$(nproc)

echo "== Formatting"
scripts/check_format.sh

echo "== Debug build and tests"
cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DVORNIK_WERROR=ON -DVORNIK_TESTS=ON >/dev/null
cmake --build build/debug -j "$jobs"
ctest --test-dir build/debug --output-on-failure -j "$jobs" -LE 'readers|install'

echo "== Release build and tests (some faults are only seen when optimising)"
cmake -S . -B build/release-tests -DCMAKE_BUILD_TYPE=Release -DVORNIK_WERROR=ON -DVORNIK_TESTS=ON >/dev/null
cmake --build build/release-tests -j "$jobs"
ctest --test-dir build/release-tests --output-on-failure -j "$jobs" -LE 'readers|install'

echo "== Build without the sixteen-byte paths and tests (their portable twins)"
cmake -S . -B build/no-simd -DCMAKE_BUILD_TYPE=Debug -DVORNIK_WERROR=ON -DVORNIK_NO_SIMD=ON -DVORNIK_TESTS=ON >/dev/null
cmake --build build/no-simd -j "$jobs"
ctest --test-dir build/no-simd --output-on-failure -j "$jobs" -LE 'readers|install'

echo "== Real RTF readers on every fixture and the sample; the installed program, manual page and package"
scripts/deps.sh python3 libreoffice-writer-nogui abiword unrtf poppler-utils man-db pkgconf dpkg-dev
ctest --test-dir build/debug --output-on-failure -L 'readers|install'

echo "== Sanitizer build and tests"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVORNIK_WERROR=ON -DVORNIK_SANITIZE=ON -DVORNIK_TESTS=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" -LE 'readers|install'

echo "== ThreadSanitizer build and the thread tests (the library's calls, the program's jobs)"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DVORNIK_WERROR=ON -DVORNIK_TESTS=ON -DVORNIK_TSAN=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target vornik_thread_tests vornik_job_thread_tests
ctest --test-dir build/tsan --output-on-failure -L threads

echo "== Fuzzing"
scripts/deps.sh clang libclang-rt-14-dev
fuzz/run.sh
echo "== All tests passed"
