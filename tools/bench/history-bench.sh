#!/usr/bin/env bash
# The reading history's figures: citrelle-history-bench under Wine (opening the view,
# a keystroke, a record with 100 000 quotes, against one memmem pass), then Citrelle's
# peak memory with the history view closed and 100 000 quotes in its history, against
# the same with the history off (history_size=0), each the median of --runs N (default
# 3) launches to the first quote shown, which is recorded, and a close.
#   tools/bench/history-bench.sh [--runs N]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
runs=3
[[ ${1:-} == --runs ]] && runs=$2

# shellcheck source=tools/lib/wine-program.sh
source tools/lib/wine-program.sh
use_build "${CITRELLE_BUILD:-$root/build}"
build_for_runs 2 citrelle citrelle-winprobe citrelle-history-bench
bench=$build/win64/tools/bench/citrelle-history-bench.exe
probe=$build/win64/tools/winprobe/citrelle-winprobe.exe
prefix=$build/win64/wineprefix-history-bench
export CITRELLE_WINEPREFIX=$prefix
prefix_ready "$prefix"
cache=$prefix/drive_c/users/$(id -un)/AppData/Local/Citrelle/cache
work=$(mktemp -d "${TMPDIR:-/tmp}/citrelle-history-bench.XXXXXX")
cleanup() {
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  site_stop "$work"
  display_stop
  rm -rf "$work" "$cache"
}
trap cleanup EXIT
[[ -n ${DISPLAY:-} ]] || display_start >/dev/null

echo "== citrelle-history-bench under Wine"
"$wine_run" "$bench" "$(windows_path "$work")"

base=$(site_start "$work")
"$wine_run" "$bench" --make "$(windows_path "$work/history.bin")"
mkdir -p "$work/program"
cp "$program" "$work/program/citrelle.exe"

# Peak resident memory (KiB) of one launch to the first quote, with history_size $1.
peak() {
  rm -rf "$cache"
  mkdir -p "$cache"
  (($1 > 0)) && cp "$work/history.bin" "$cache/history.bin"
  program_settings "$work/program" "$base" "history_size=$1"
  (cd "$work/program" && exec /usr/bin/time -f %M -o "$work/memory" "$wine_run" citrelle.exe >/dev/null 2>&1) &
  local pid=$!
  "$wine_run" "$probe" --wait-quote 60 --close >/dev/null || echo "no quote shown" >&2
  wait "$pid" || true
  tail -n1 "$work/memory"
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

off=() closed=()
for ((i = 0; i < runs; i++)); do
  off+=("$(peak 0)")
  closed+=("$(peak 100000)")
done
off_kib=$(median "${off[@]}") closed_kib=$(median "${closed[@]}")
echo "== peak memory, $runs launches each (KiB): history off ${off[*]}; closed, 100 000 quotes ${closed[*]}"
echo "   medians: off $off_kib KiB, closed $closed_kib KiB, growth $((closed_kib - off_kib)) KiB (goal: at most 1024 KiB)"
