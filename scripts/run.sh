#!/usr/bin/env bash
# Sets up and builds what is missing, then runs zavo-sim with the arguments given:
#   scripts/run.sh                      the built-in day, against a test endpoint of its own
#   scripts/run.sh --scenario my.scenario --server http://host:8080/report
# The build goes to build/, configured as scripts/test.sh configures it, so either command may
# come first. Setup and build messages go to standard error; zavo-sim's own output to standard
# output.
set -euo pipefail
cd "$(dirname "$0")/.."

{
  scripts/setup.sh
  if [[ ! -f build/CMakeCache.txt ]]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAVO_WERROR=ON -DZAVO_SANITIZE=OFF
  fi
  cmake --build build -j2 --target zavo-sim
} >&2

exec build/tools/zavo-sim/zavo-sim "$@"
