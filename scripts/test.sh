#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test.
#   scripts/test.sh              plain build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   scripts/test.sh --tsan       ThreadSanitizer build in build-tsan/ of only the test programs
#                                that run several threads (ctest label "threads")
set -euo pipefail
cd "$(dirname "$0")/.."
# A test that hangs fails after 15 minutes rather than holding the whole run.

mode="${1:-}"
scripts/setup.sh

if [[ "$mode" == "--tsan" ]]; then
  # Benchmarks and the Java peers run no threads of ours: left out of this build.
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAVO_WERROR=ON -DZAVO_TSAN=ON \
    -DZAVO_BUILD_BENCHMARKS=OFF -DZAVO_JAVA_PEER_TEST=OFF
  cmake --build build-tsan -j2 --target threaded_tests
  # halt_on_error: the first race fails its test program.
  TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}" \
    ctest --test-dir build-tsan -j2 --output-on-failure --timeout 900 -L threads
  exit
fi

sanitize=OFF
build_dir=build
if [[ "$mode" == "--sanitize" ]]; then
  sanitize=ON
  build_dir=build-asan
fi

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAVO_WERROR=ON -DZAVO_SANITIZE=$sanitize
cmake --build "$build_dir" -j2
ctest --test-dir "$build_dir" -j2 --output-on-failure --timeout 900
