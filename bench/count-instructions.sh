#!/usr/bin/env bash
# Instructions per behaviour report written and read (callgrind counts instructions whatever the
# machine's load), and the allocations and peak heap of reading one report.
#   bench/count-instructions.sh [build-dir]      (default build/, configured with benchmarks)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target profile_report -j2 >/dev/null
program="$build/bench/profile_report"
count=10
for what in write read; do
  function=WriteReports
  [[ $what == read ]] && function=ReadReports
  out=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect="$function*" \
        "$program" "$what" "$count" 2>&1)
  total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' <<<"$out")
  echo "$what: $((total / count)) instructions per report"
done
"$program" memory
