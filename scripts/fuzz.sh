#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang 19 (AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs them over their seed corpora.
#   scripts/fuzz.sh                   every target, 15 seconds each
#   scripts/fuzz.sh TARGET [SECONDS]  one target (the stem of fuzz/TARGET.cc)
#   scripts/fuzz.sh all SECONDS       every target, SECONDS each
# New inputs go to build-fuzz/fuzz-corpus/TARGET (the seeds in fuzz/corpus/TARGET stay as they
# are); what a target finds goes to build-fuzz/fuzz-findings/TARGET/. Exits 1 when any target
# found a crash, a leak, undefined behaviour, a failed check or a hang (10 s for one input).
set -euo pipefail
cd "$(dirname "$0")/.."

target="${1:-all}"
seconds="${2:-15}"
if [[ "$target" =~ ^[0-9]+$ && -z "${2:-}" ]]; then
  seconds="$target"
  target=all
fi

scripts/setup.sh --fuzz
CC=clang-19 CXX=clang++-19 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZAVO_FUZZ=ON -DZAVO_BUILD_BENCHMARKS=OFF -DZAVO_JAVA_PEER_TEST=OFF >/dev/null

if [[ "$target" == all ]]; then
  targets=()
  for f in fuzz/*.cc; do
    name="$(basename "$f" .cc)"
    [[ "$name" == seed_corpus ]] || targets+=("$name")
  done
  cmake --build build-fuzz -j2 --target fuzz_all
else
  if [[ ! -f "fuzz/$target.cc" ]]; then
    echo "fuzz.sh: no target fuzz/$target.cc" >&2
    exit 2
  fi
  targets=("$target")
  cmake --build build-fuzz -j2 --target "fuzz_$target"
fi

# The targets' files stay inside the build tree: nothing touches the real home or /etc.
sandbox="$PWD/build-fuzz/fuzz-sandbox"
mkdir -p "$sandbox"/{home,config,data,machine,tmp}
export ZAVO_HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data"
export ZAVO_MACHINE_CONFIG="$sandbox/machine" TMPDIR="$sandbox/tmp"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

failed=()
summary=()
for name in "${targets[@]}"; do
  work="build-fuzz/fuzz-corpus/$name"
  findings="build-fuzz/fuzz-findings/$name"
  log="build-fuzz/fuzz-findings/$name.log"
  mkdir -p "$work" "$findings"
  echo "== $name: $seconds s"
  status=0
  "build-fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  if ((status != 0)); then
    failed+=("$name")
    summary+=("$name: FOUND after ${runs:-?} runs (exit $status): see $log and $findings/")
    grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz check failed|.*runtime error)' "$log" | head -5 || true
  else
    summary+=("$name: ${runs:-?} runs, nothing found")
  fi
done

echo "== fuzzing summary"
printf '%s\n' "${summary[@]}"
echo "fuzz: $(( ${#targets[@]} - ${#failed[@]} )) passed, ${#failed[@]} failed"
if ((${#failed[@]})); then
  echo "fuzz.sh: findings in ${failed[*]}" >&2
  exit 1
fi
