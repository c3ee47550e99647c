#!/usr/bin/env bash
# Builds the libFuzzer targets (build/fuzz, clang-14 with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a fixed number of inputs with
# a fixed seed, on a copy of its corpus (build/fuzz/corpus), so the repository
# is not written. One line per target; exits non-zero on any finding, whose
# input is left in build/fuzz/findings/<target>/.
#
#   tools/fuzz.sh [target...]            CI-sized: CITRELLE_FUZZ_RUNS inputs each (default 100000)
#   CITRELLE_FUZZ_RUNS=10000000 tools/fuzz.sh    the long run
#   CITRELLE_FUZZ_SECONDS=600 tools/fuzz.sh   at most that long a target, whatever the runs
#   CITRELLE_FUZZ_MERGE=1 tools/fuzz.sh  then merges what the run found into
#                                        tests/fuzz/corpus, minimised (-merge=1)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${CITRELLE_JOBS:-$(nproc)}
runs=${CITRELLE_FUZZ_RUNS:-100000}
seconds_each=${CITRELLE_FUZZ_SECONDS:-0}  # 0: no limit
build=$root/build/fuzz
# A smaller quarantine than AddressSanitizer's 256 MB: the machine is shared.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64}

# The longest input each target takes: a page, an answer or a file needs room
# for its markers; a number or an expression does not.
declare -A max_len=(
  [block_find]=1024 [str_list]=512 [favourite_lines]=1024 [stream2hex]=256
  [entity_decoder]=512 [char_refs]=256 [random_quote_parser]=768
  [page_cut]=1024 [ini_integer]=64 [version_file]=512 [math_parse]=256
)
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(block_find str_list favourite_lines stream2hex entity_decoder char_refs
           random_quote_parser page_cut ini_integer version_file math_parse)
fi

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCITRELLE_FUZZ=ON -DCITRELLE_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target citrelle_fuzz_targets -j"$jobs" >/dev/null

for t in "${targets[@]}"; do
  [[ -n ${max_len[$t]:-} ]] || { echo "unknown fuzz target: $t" >&2; exit 2; }
done

# One target's run; its line goes to build/fuzz/findings/<target>.line, and a finding
# makes the status non-zero.
fuzz_target() {
  local t=$1
  local corpus=$build/corpus/$t findings=$build/findings/$t
  rm -rf "$corpus" "$findings"
  mkdir -p "$corpus" "$findings"
  cp -r tests/fuzz/corpus/"$t"/. "$corpus"/
  local dict=()
  [[ -f tests/fuzz/$t.dict ]] && dict=(-dict="tests/fuzz/$t.dict")
  local log=$build/findings/$t.log start result=ok
  start=$(date +%s.%N)
  # Slow inputs count as findings only well past what a busy machine explains.
  nice -n 19 "$build/tests/fuzz/citrelle-fuzz-$t" -runs="$runs" -seed=1 -max_len="${max_len[$t]}" \
    -max_total_time="$seconds_each" -timeout=60 -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" \
    "$corpus" >"$log" 2>&1 || result="FINDING (see $log)"
  local seconds done_runs rate
  seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
  done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(awk -v n="${done_runs:-0}" -v s="$seconds" 'BEGIN { printf "%d", (s > 0) ? n / s : 0 }')
  printf '%-20s %10s runs %8s exec/s %7ss  %s\n' "$t" "${done_runs:-?}" "$rate" "$seconds" "$result" \
    >"$build/findings/$t.line"
  [[ $result == ok ]] || return 1
  if [[ ${CITRELLE_FUZZ_MERGE:-0} == 1 ]]; then
    local merged=$build/merged/$t
    rm -rf "$merged" && mkdir -p "$merged"
    "$build/tests/fuzz/citrelle-fuzz-$t" -merge=1 -max_len="${max_len[$t]}" "$merged" \
      tests/fuzz/corpus/"$t" "$corpus" >>"$log" 2>&1
    rm -rf tests/fuzz/corpus/"$t" && cp -r "$merged" tests/fuzz/corpus/"$t"
  fi
}

# The targets run side by side, one a core; the lines come in the targets' order.
status=0
mkdir -p "$build/findings"
running=0
for t in "${targets[@]}"; do
  rm -f "$build/findings/$t.line"
  if ((running >= jobs)); then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_target "$t" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
for t in "${targets[@]}"; do
  cat "$build/findings/$t.line" 2>/dev/null || { echo "$t: no result"; status=1; }
done
exit $status
