#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the conversion fuzzer (each input goes through the default and the
# modern conversion) and runs it for a fixed time on a corpus made of the
# test fixtures' inputs, those of the modern fixtures among them. Fails
# when the fuzzer writes a finding (crash, leak, timeout, out-of-memory),
# which is left in the findings directory to be turned into a regression
# fixture.
#
# Usage: fuzz/run.sh [SECONDS]   (default 120; FUZZ_TIME works as well)
# The picture writer is then fuzzed alone for half as long, seeded with the
# picture fixtures.
# FUZZ_BUILD names the build directory (default build/fuzz), FUZZ_JOBS the
# build jobs (default 4). FUZZ_SEED is the fuzzer's seed (default 1, so that
# a run on the same revision tries the same inputs; 0 draws a new one, for
# runs that look further).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${FUZZ_TIME:-120}}
build=${FUZZ_BUILD:-build/fuzz}
fuzz_seed=${FUZZ_SEED:-1}

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORNIK_FUZZ=ON -DVORNIK_TESTS=OFF -DVORNIK_SANITIZE=ON >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-4}" --target convert_fuzzer pictures_fuzzer

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
shopt -s globstar nullglob
n=0
for seed in tests/fixtures/**/*.htm tests/fixtures/**/*.html examples/*.htm; do
  cp "$seed" "$corpus/seed_$n.htm"
  n=$((n + 1))
done
echo "Seed corpus: $n inputs"

findings="$build/findings"
rm -rf "$findings"
mkdir -p "$findings"
log="$build/fuzz.log"
echo "Fuzzing for $seconds s (log: $log)"
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/fuzz/convert_fuzzer" "$corpus" -dict=fuzz/vornik.dict -seed="$fuzz_seed" \
  -max_total_time="$seconds" \
  -max_len=8192 -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 \
  || status=$?

found=("$findings"/*)
if [ ${#found[@]} -ne 0 ] || [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "The fuzzer found a fault (exit status $status); findings:"
  ls -l "$findings"
  echo "Reproduce one with: $build/fuzz/convert_fuzzer FILE; once mended, keep it as"
  echo "tests/fixtures/hostile/<what_it_shows>.htm (expected files: tests/make_fixture.sh)."
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
echo "No finding in $seconds s"

# The picture writer alone: picture files, data: addresses and src values.
picture_seconds=$(( (seconds + 1) / 2 ))
pictures=$(mktemp -d)
trap 'rm -rf "$corpus" "$pictures"' EXIT
cp tests/fixtures/modern/pictures/* "$pictures/"
findings="$build/picture_findings"
rm -rf "$findings"
mkdir -p "$findings"
log="$build/pictures_fuzz.log"
echo "Fuzzing the pictures for $picture_seconds s (log: $log)"
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/fuzz/pictures_fuzzer" "$pictures" -seed="$fuzz_seed" -max_total_time="$picture_seconds" -max_len=4096 \
  -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
found=("$findings"/*)
if [ ${#found[@]} -ne 0 ] || [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "The picture fuzzer found a fault (exit status $status); findings:"
  ls -l "$findings"
  echo "Reproduce one with: $build/fuzz/pictures_fuzzer FILE; once mended, keep it under"
  echo "tests/fixtures/modern/pictures/ with a case in tests/modern/pictures_test.cpp."
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
echo "No finding in $picture_seconds s"
