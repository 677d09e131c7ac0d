#!/usr/bin/env bash
# The libFuzzer targets of fuzz/ in a clang build of their own (build/fuzz).
#
#   scripts/fuzz.sh [-j N] TARGET|all SECONDS   fuzz each target for SECONDS
#                                               (N targets at once, default 1)
#   scripts/fuzz.sh replay [TARGET|all]         run every corpus input once
#                                               (./test does this)
#   scripts/fuzz.sh corpus                      write the seed inputs again
#                                               into fuzz/corpus
#   scripts/fuzz.sh coverage [TARGET|all]       line coverage of src/ over the
#                                               corpora (needs llvm-profdata
#                                               and llvm-cov, Debian: llvm)
#
# Targets: document, workspace, number, calc. A fuzz run starts from
# fuzz/corpus/TARGET and keeps the inputs it finds interesting in
# build/fuzz/work/TARGET; an input that breaks the target (a crash, a
# sanitizer report, a broken invariant, a timeout, too much memory) goes to
# build/fuzz/findings/TARGET/, the run's output to build/fuzz/logs/TARGET.log.
# The calculation target runs its inputs in child processes (libFuzzer's
# fork mode): an input that computes for longer than slow_seconds is a slow
# scene, not a fault; it is left behind as timeout-... in the findings, the
# run goes on, and the count of such inputs is told at its end.
# README.md tells how to minimise a finding and add it to the corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(calc document workspace number)
build=build/fuzz
# Compile jobs; KERODIN_BUILD_JOBS overrides the number of processors.
jobs=${KERODIN_BUILD_JOBS:-$(nproc 2>/dev/null || echo 4)}
# The targets' scratch folders (one left behind by an input that crashes
# the target) stay in the build folder.
export TMPDIR=$PWD/$build/tmp
mkdir -p "$TMPDIR"
# A single input that runs longer than this counts as a hang.
timeout_seconds=30
# A scene the calculation target computes for longer than this is slow: the
# fuzz run leaves it and goes on.
slow_seconds=10
# The longest input a fuzz run makes, in bytes: for the calculation, a
# document of a few thousand vertices (24 bytes each, and more for the
# structures along them); libFuzzer's own guess follows the seed corpus.
max_len() {
  case $1 in
    calc) echo 262144 ;;
    *) echo 0 ;;
  esac
}

usage() {
  sed -n '4,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

# The targets named by $1 (one target or "all").
select_targets() {
  local name=${1:-all}
  if [ "$name" = all ]; then
    echo "${targets[@]}"
    return
  fi
  local t
  for t in "${targets[@]}"; do
    if [ "$t" = "$name" ]; then
      echo "$t"
      return
    fi
  done
  echo "fuzz.sh: no target $name (targets: ${targets[*]} or all)" >&2
  exit 2
}

# Configures and builds the targets (and anything else named) in build dir $1
# with extra compiler flags $2.
build_in() {
  local dir=$1 flags=$2
  shift 2
  if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ not found (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DKERODIN_FUZZ=ON -DKERODIN_WITH_QT=OFF -DKERODIN_BENCHMARKS=OFF -DKERODIN_WERROR=ON \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
  cmake --build "$dir" -j "$jobs" --target "$@"
}

build_targets() {
  local t names=()
  for t in "${targets[@]}"; do names+=("fuzz_$t"); done
  build_in "$build" "" "${names[@]}"
}

corpus_files() {
  find "fuzz/corpus/$1" -type f | sort
}

replay() {
  local t status=0 log
  build_targets
  mkdir -p "$build/logs"
  for t in $(select_targets "${1:-all}"); do
    log=$build/logs/replay-$t.log
    mapfile -t files < <(corpus_files "$t")
    if "$build/fuzz/fuzz_$t" -timeout=$timeout_seconds "${files[@]}" >"$log" 2>&1; then
      echo "fuzz replay $t: ${#files[@]} inputs passed"
    else
      echo "fuzz replay $t: FAILED (log: $log)"
      grep -E "^Running:|ERROR|invariant broken|runtime error|SUMMARY" "$log" | tail -n 20
      status=1
    fi
  done
  return $status
}

# libFuzzer's options for a fuzz run of target $1: the calculation in
# child processes that may end on a slow input without ending the run.
run_options() {
  case $1 in
    calc) echo "-fork=1 -ignore_timeouts=1 -ignore_ooms=0 -ignore_crashes=0 -timeout=$slow_seconds" ;;
    *) echo "-timeout=$timeout_seconds -print_final_stats=1" ;;
  esac
}

# Removes from the work corpus $1 the inputs that turned out slow in this
# run (timeout-SHA1 in the findings $2, newer than $3), so that the next run
# does not meet them again.
drop_slow_inputs() {
  local work=$1 findings=$2 started=$3 slow
  slow=$(find "$findings" -name 'timeout-*' -newer "$started" -printf '%f\n' | sed 's/^timeout-//')
  find "$work" -type f -exec sha1sum {} + | while read -r sum file; do
    if grep -qx "$sum" <<<"$slow"; then rm -f "$file"; fi
  done
}

# One fuzz run of target $1 for $2 seconds; prints its coverage and count,
# and for the calculation the count of slow inputs it met.
fuzz_one() {
  local t=$1 seconds=$2
  local work=$build/work/$t findings=$build/findings/$t log=$build/logs/$t.log
  mkdir -p "$work" "$findings" "$build/logs"
  local started=$build/logs/$t.started
  touch "$started"
  local status=0
  # shellcheck disable=SC2046 # the options are words
  "$build/fuzz/fuzz_$t" $(run_options "$t") -max_total_time="$seconds" -max_len="$(max_len "$t")" \
    -artifact_prefix="$findings/" "$work" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  local summary
  if [ "$t" = calc ]; then
    # Fork mode: the last progress line, "#runs: cov: ... ft: ...".
    summary=$(grep -E "^#[0-9]+: cov:" "$log" | tail -n 1 |
      sed -E 's/^#([0-9]+): cov: ([0-9]+) ft: ([0-9]+).*/\1 executions; cov \2 ft \3/' || true)
    local slow
    slow=$(find "$findings" -name 'timeout-*' -newer "$started" | wc -l)
    [ "$slow" -eq 0 ] || drop_slow_inputs "$work" "$findings" "$started"
    summary="${summary:-no progress line (see $log)}; $slow slow inputs (over ${slow_seconds}s, left as timeout-* in $findings)"
  else
    local done_line runs
    done_line=$(grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -n 1 || true)
    runs=$(grep -E "^stat::number_of_executed_units:" "$log" | awk '{print $2}' || true)
    summary="${runs:-?} executions; ${done_line:-no final line (see $log)}"
  fi
  echo "fuzz $t: ${seconds}s, $summary"
  # What this run found that breaks the target; a slow scene does not.
  local not_slow=() broken
  [ "$t" != calc ] || not_slow=(! -name 'timeout-*')
  broken=$(find "$findings" -type f "${not_slow[@]}" -newer "$started" | sort)
  if [ $status -ne 0 ] || [ -n "$broken" ]; then
    echo "fuzz $t: findings in $findings (log: $log)"
    [ -z "$broken" ] || echo "$broken"
  fi
  return $status
}

fuzz() {
  local parallel=$1 name=$2 seconds=$3
  [[ $seconds =~ ^[0-9]+$ ]] || usage
  build_targets
  local t status=0 running=0
  for t in $(select_targets "$name"); do
    if [ "$running" -ge "$parallel" ]; then
      wait -n || status=1
      running=$((running - 1))
    fi
    fuzz_one "$t" "$seconds" &
    running=$((running + 1))
  done
  while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
  done
  return $status
}

coverage() {
  local dir=build/fuzz-coverage t names=()
  for tool in llvm-profdata llvm-cov; do
    command -v $tool >/dev/null || { echo "fuzz.sh: $tool not found (Debian: llvm)" >&2; exit 1; }
  done
  local selected
  selected=$(select_targets "${1:-all}")
  for t in $selected; do names+=("fuzz_$t"); done
  build_in "$dir" "-fprofile-instr-generate -fcoverage-mapping" "${names[@]}"
  rm -rf "$dir/profiles"
  mkdir -p "$dir/profiles"
  local objects=()
  for t in $selected; do
    mapfile -t files < <(corpus_files "$t"; [ -d "$build/work/$t" ] && find "$build/work/$t" -type f)
    LLVM_PROFILE_FILE="$dir/profiles/$t-%p.profraw" \
      "$dir/fuzz/fuzz_$t" -timeout=$timeout_seconds "${files[@]}" >"$dir/profiles/$t.log" 2>&1 ||
      echo "fuzz.sh: $t failed on an input (log: $dir/profiles/$t.log)" >&2
    objects+=(-object "$dir/fuzz/fuzz_$t")
  done
  llvm-profdata merge -sparse "$dir"/profiles/*.profraw -o "$dir/profiles/merged.profdata"
  llvm-cov report "${objects[@]:1}" -instr-profile="$dir/profiles/merged.profdata" src/calc src/docfile src/model \
    src/platform/core src/editing/NumberInput.cpp
}

parallel=1
if [ "${1:-}" = -j ]; then
  [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage
  parallel=$2
  shift 2
fi
case "${1:-}" in
  replay) replay "${2:-all}" ;;
  corpus)
    build_in "$build" "" make-corpus
    "$build/fuzz/make-corpus" fuzz/corpus
    ;;
  coverage) coverage "${2:-all}" ;;
  "") usage ;;
  *)
    [ $# -eq 2 ] || usage
    fuzz "$parallel" "$1" "$2"
    ;;
esac
