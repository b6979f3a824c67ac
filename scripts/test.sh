#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, then builds and runs them again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Extra arguments go to ctest (e.g. -R Bus).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/common.sh

echo "== build"
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"

echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs" "$@"

echo "== benchmarks (smoke run)"
for bench in build/bin/bench_*; do
  [ -x "$bench" ] || continue
  "$bench" --benchmark_min_time=0.01 >/dev/null
  echo "$(basename "$bench"): ran"
done

echo "== sanitizer build"
# Only the tests are rebuilt with the sanitizers; the game and the benchmarks are not needed there.
configure build/sanitize -DCMAKE_BUILD_TYPE=Debug -DRUNGWAY_SANITIZE=ON -DRUNGWAY_BENCH=OFF -DRUNGWAY_APP=OFF
cmake --build build/sanitize -j "$jobs"

echo "== tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" "$@"
