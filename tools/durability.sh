#!/usr/bin/env bash
# What Citrelle keeps when it is closed during work, killed during a save or given a
# hostile favourites file. It runs the real program (the win64 build) on the Wine
# desktop of its slot against the local quote site, drives it with
# citrelle-durabilityprobe and prints one table per part; it exits non-zero when a
# run fails.
#  1. Close during work: during a transfer of each source (the site stalls), while the
#     update box is up, during a favourites save (a sort of a 5 MB file) and during the
#     export's write. Each run must exit within 2 s with status 0, and the favourites
#     file and the exported page must be the old or the new one, byte for byte (the new
#     one: what a run closed only after 3 s leaves).
#  2. Kill during a save: the program is terminated at a random moment while it adds,
#     deletes, clears and sorts favourites; the file must then be the one before the
#     command in progress or the one it makes, byte for byte.
#  3. Hostile favourites files, and a read-only program folder: the program must start,
#     list every line it can (the list box's count), answer every message within 200 ms,
#     and keep every line it could list when it adds a quote.
# A cut or lost file, a failed start or a wrong exit status fails at once; a run that
# misses a time limit (the close, an answer) is measured once more, alone, when the
# other runs are over, and fails only when it misses it twice.
#   CITRELLE_DURABILITY_RUNS    runs of each close case (default 20); the kill runs are
#                               two and a half times as many (default 50)
#   CITRELLE_DURABILITY_SLOTS   parallel slots (default: two a core)
#   CITRELLE_DURABILITY_ONLY    run only the cases whose name matches this regex
#   CITRELLE_DURABILITY_KEEP    keep the runs' folders; a failing run keeps them
#   CITRELLE_BUILD              the build folder (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

runs=${CITRELLE_DURABILITY_RUNS:-20}
kills=$((runs * 5 / 2))
# A run mostly waits (for a stalled site, for Wine, for the kill), so two share a core;
# a run that misses a time limit on a busy core is measured again.
slots=${CITRELLE_DURABILITY_SLOTS:-$(($(nproc) * 2))}
only=${CITRELLE_DURABILITY_ONLY:-}
# shellcheck source=tools/lib/wine-program.sh
source "$root/tools/lib/wine-program.sh"
use_build "${CITRELLE_BUILD:-$root/build}"
probe=$build/win64/tools/winprobe/citrelle-durabilityprobe.exe
program_home=http://127.0.0.1:8314/

echo "== builds (quote site, program, probe)"
build_for_runs "${CITRELLE_JOBS:-$(nproc)}" citrelle citrelle-durabilityprobe

work=$(mktemp -d "${TMPDIR:-/tmp}/citrelle-durability.XXXXXX")
prefixes=$build/win64/durability
mkdir -p "$prefixes"
cleanup() {
  local status=$?
  set +e
  prefixes_stop "$prefixes/slot-*"
  site_stop_all "$work"
  display_stop
  # A read-only program folder stays read-only for root only through the immutable flag.
  chattr -i "$work"/hostile-*/program 2>/dev/null
  if [[ $status == 0 && -z ${CITRELLE_DURABILITY_KEEP:-} ]]; then rm -rf "$work"; else echo "the runs' folders: $work"; fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# Windows need a display: a virtual one when there is none.
if [[ -z ${DISPLAY:-} ]]; then
  display_start || exit 1
fi

# A favourites file of $1 entries, each quote $2 bytes of Cyrillic text with line
# breaks, numbers out of order (so that a sort changes it), as the program writes it.
favourites_file() {
  awk -v n="$1" -v size="$2" 'BEGIN {
    unit = "CFF0E8E2E5F22C20ECE8F02E0D0A"  # "Привет, мир." and CR LF
    text = ""
    while (length(text) < 2 * size) text = text unit
    for (i = 0; i < n; i++) printf "%d>%s%04X\r\n", 100000 + (i * 7919) % n, text, i
  }'
}

# A random delay in milliseconds, from 0 to $1.
random_ms() { echo $((RANDOM * 32768 + RANDOM)) | awk -v top="$1" '{ print $1 % (top + 1) }'; }

# The prefix of slot $1, cleaned of what an earlier run left in its user folders.
slot_prefix() {
  local prefix=$prefixes/slot-$1
  slot_clean "$prefix"
  echo "$prefix"
}

# The verdict of a run's close over its attempts (folder $1 and "$1.again"): an exit
# status other than 0 fails at once, a close past the limit only when every attempt's
# was. Sets `closed` and `slowest_exit` (the first attempt's time).
judge_close() {
  local dir=$1 attempt exit_ms code missed=1
  closed= slowest_exit=
  for attempt in "$dir" "$dir".again*; do
    [[ -s $attempt/probe.out ]] || continue
    exit_ms=$(probe_value "$attempt" exit_ms) code=$(probe_value "$attempt" exit_code)
    [[ -z $closed ]] || closed+="; again "
    closed+="${exit_ms:-no probe} ms"
    [[ -n $slowest_exit ]] || slowest_exit=$exit_ms
    if [[ $exit_ms =~ ^[0-9]+$ ]] && ((exit_ms >= 0 && exit_ms <= close_limit_ms)); then
      missed=0
    fi
    [[ $exit_ms =~ ^[0-9]+$ && $code != 0 ]] && closed+=", exit $code FAIL"
  done
  ((missed == 0)) || closed+=" FAIL"
}

# ---- 1. Close during work ------------------------------------------------------------

# Cases: name, the site's flags, whether a favourites file is laid down (file: 5 MB),
# the file the run may change (- none, qfv the favourites, htm the exported page),
# the probe's flags, the most the close waits after the work began (ms).
close_cases=(
  "random transfer|--fault delay=30000:/forweb/index.php|-|-|close|1500"
  "abyss transfer|--fault delay=30000:/abyss/|-|-|close --settle --tab Бездна|1500"
  "approved transfer|--fault delay=30000:/|-|-|close --settle --tab Аппрувир|1500"
  "update box|--version 9.9 --whats-new Ещё|-|-|close --settle --wait-box|1500"
  "favourites save|--seed 1|file|qfv|close --settle --tab Избранное --post Сортировать|400"
  "export write|--seed 1|file|htm|close --settle --tab Избранное --save-as EXPORT|400"
)

# One attempt at a run of a close case in folder $2, closed $7 ms after the work began.
close_attempt() {
  local slot=$1 dir=$2 site_flags=$3 file=$4 probe_flags=$5 n=$6 after=$7
  mkdir -p "$dir"
  local base prefix
  # shellcheck disable=SC2086
  base=$(site_start "$dir" $site_flags) || return 0
  program_settings "$dir" "$base"
  [[ $file == file ]] && cp "$work/big.qfv" "$dir/izbrannoe.qfv"
  printf 'an old page\r\n' >"$dir/export.htm"
  prefix=$(slot_prefix "$slot")
  local -a flags
  read -r -a flags <<<"${probe_flags//EXPORT/$(windows_path "$dir/export.htm")}"
  program_run "$dir" "$prefix" "dur-$slot" "$probe" --desktop "dur-$slot" "${flags[@]}" --after "$after"
  site_stop "$dir"
  echo "$after" >"$dir/after"
}

# One run of a close case; $7 is the run's number, 0 the reference run (closed after 3 s).
close_run() {
  local slot=$1 name=$2 site_flags=$3 file=$4 probe_flags=$5 top=$6 n=$7 after
  if ((n == 0)); then after=3000; else after=$(random_ms "$top"); fi
  run_timed close_attempt "$slot" "$work/close-${name// /-}-$n" "$site_flags" "$file" "$probe_flags" "$n" "$after"
}

# The line of a close case from its runs; the exit and the file are judged in each.
close_line() {
  local name=$1 changes=$2
  local reference=$work/close-${name// /-}-0
  local failures=0 worst=0 old=0 new=0 n dir closed file_of
  local first_failure=
  case $changes in
    qfv) file_of=izbrannoe.qfv ;;
    htm) file_of=export.htm ;;
    *) file_of= ;;
  esac
  if [[ -n $file_of ]] && cmp -s "$reference/$file_of" "$work/original-$file_of"; then
    echo "close|$name|the reference run changed nothing FAIL"
    return
  fi
  for ((n = 1; n <= runs; n++)); do
    dir=$work/close-${name// /-}-$n
    if [[ ! -s $dir/probe.out ]]; then
      ((++failures))
      first_failure=${first_failure:-"run $n: no window"}
      continue
    fi
    # The work the close was to meet must have been there.
    if [[ $(probe_value "$dir" box) == no || -n $(probe_value "$dir" exported) ]]; then
      ((++failures))
      first_failure=${first_failure:-"run $n: no box or no save dialog"}
      continue
    fi
    judge_close "$dir"
    [[ $slowest_exit =~ ^[0-9]+$ ]] && ((slowest_exit > worst)) && worst=$slowest_exit
    if [[ $closed == *FAIL* ]]; then
      ((++failures))
      first_failure=${first_failure:-"run $n: closed $closed"}
    fi
    [[ -n $file_of ]] || continue
    # Every attempt's file must be the old or the new one.
    local attempt
    for attempt in "$dir" "$dir".again*; do
      [[ -s $attempt/probe.out ]] || continue
      if cmp -s "$attempt/$file_of" "$work/original-$file_of"; then
        ((++old))
      elif cmp -s "$attempt/$file_of" "$reference/$file_of"; then
        ((++new))
      else
        ((++failures))
        first_failure=${first_failure:-"run $n: $file_of cut ($(stat -c %s "$attempt/$file_of") bytes)"}
      fi
    done
  done
  local files=-
  [[ -n $file_of ]] && files="$old old, $new new"
  local verdict="$failures failed"
  ((failures == 0)) || verdict+=" FAIL ($first_failure)"
  echo "close|$name|$runs|$worst ms|$files|$verdict"
}

# ---- 2. Kill during a save ------------------------------------------------------------

# The reading history's file in the Wine prefix $1.
history_file() { echo "$1/drive_c/users/$(id -un)/AppData/Local/Citrelle/cache/history.bin"; }

kill_run() {
  local slot=$1 n=$2
  local dir=$work/kill-$n
  mkdir -p "$dir"
  local base prefix
  base=$(site_start "$dir" --seed "$n") || return
  program_settings "$dir" "$base"
  cp "$work/kill.qfv" "$dir/izbrannoe.qfv"
  prefix=$(slot_prefix "$slot")
  program_run "$dir" "$prefix" "dur-$slot" "$probe" --desktop "dur-$slot" kill \
    --file "$(windows_path "$dir/izbrannoe.qfv")" --seed "$n" --within 4000 \
    --history "$(windows_path "$(history_file "$prefix")")"
  site_stop "$dir"
}

kill_lines() {
  local n dir file model command part
  for ((n = 1; n <= kills; n++)); do
    dir=$work/kill-$n
    if [[ ! -s $dir/probe.out ]]; then
      echo "kill|$n|-|-|-|-|no window FAIL"
      continue
    fi
    file=$(probe_value "$dir" file) model=$(probe_value "$dir" model)
    command=$(probe_value "$dir" command) part=$(probe_value "$dir" part_left)
    local verdict=ok
    [[ $file == old || $file == new ]] || verdict="cut ($(probe_value "$dir" sizes)) FAIL"
    [[ $model == ok ]] || verdict+=", model $model FAIL"
    local history
    history="$(probe_value "$dir" history_records), $(probe_value "$dir" history)"
    [[ $(probe_value "$dir" history) == ok ]] || history+=" FAIL"
    echo "kill|$n|$(probe_value "$dir" kill_ms) ms|$(probe_value "$dir" commands)|$command|${part}|$file $verdict|$history"
  done
}

# ---- 3. Hostile favourites files ------------------------------------------------------

# Writes the hostile favourites file $1 into folder $2 (a folder for "a folder").
hostile_file() {
  local name=$1 qfv=$2/izbrannoe.qfv
  case $name in
    "LF-only lines") favourites_file 40 60 | tr -d '\r' >"$qfv" ;;
    "NUL bytes") printf '1>41\0004243\r\n2\0003>4445\r\n4>46474849\r\n\000\r\n5>4A\r\n' >"$qfv" ;;
    "invalid hex") printf '10>ZZ\r\n11>414\r\n12>4G41\r\n13>\r\n14>4142\r\n15>zz41\r\n' >"$qfv" ;;
    "1 MB lines")
      {
        favourites_file 3 40
        printf '777>'
        head -c 524288 /dev/zero | tr '\0' 'A'
        head -c 524288 /dev/zero | tr '\0' '4'
        printf '\r\n'
        head -c 1048576 /dev/zero | tr '\0' 'x'
        printf '\r\n'
      } >"$qfv"
      ;;
    "100 000 lines") awk 'BEGIN { for (i = 0; i < 100000; i++) printf "%d>CFF0E8E2E5F2%05X\r\n", 200000 + i, i }' >"$qfv" ;;
    "no '>' anywhere") awk 'BEGIN { for (i = 0; i < 500; i++) printf "a line of %d without the mark\r\n", i }' >"$qfv" ;;
    "a folder") mkdir "$qfv" ;;
    "read-only program folder" | history:*) favourites_file 20 60 >"$qfv" ;;
  esac
}
hostile_cases=("LF-only lines" "NUL bytes" "invalid hex" "1 MB lines" "100 000 lines" "no '>' anywhere"
  "a folder" "read-only program folder"
  "history: torn" "history: NUL bytes" "history: 100 MB" "history: a folder")

# Puts the hostile history file of case $1 in the Wine prefix $2 (none for the other cases).
hostile_history() {
  local name=$1 file
  [[ $name == history:* ]] || return 0
  file=$(history_file "$2")
  prefix_ready "$2"
  mkdir -p "$(dirname "$file")"
  case $name in
    "history: a folder") mkdir "$file" ;;
    "history: torn") "$wine_run" "$probe" history-file --kind torn --file "$(windows_path "$file")" ;;
    "history: NUL bytes") "$wine_run" "$probe" history-file --kind nul --file "$(windows_path "$file")" ;;
    "history: 100 MB") "$wine_run" "$probe" history-file --kind large --file "$(windows_path "$file")" ;;
  esac
}

# One attempt at a hostile case in folder $2.
hostile_attempt() {
  local slot=$1 dir=$2 name=$3
  # The program's own folder, apart from the run's outputs: it may be made read-only.
  local program_dir=$dir/program
  mkdir -p "$program_dir"
  local base prefix
  base=$(site_start "$dir" --seed 1) || return 0
  program_settings "$program_dir" "$base"
  hostile_file "$name" "$program_dir"
  cp -r "$program_dir/izbrannoe.qfv" "$dir/original.qfv"
  cp "$program" "$program_dir/citrelle.exe"
  prefix=$(slot_prefix "$slot")
  CITRELLE_WINEPREFIX=$prefix hostile_history "$name" "$prefix"
  local file=$program_dir/izbrannoe.qfv
  if [[ $name == "read-only program folder" ]]; then
    # The data folder is then the user's: the file beside the program is copied there.
    file=$prefix/drive_c/users/$(id -un)/AppData/Roaming/Citrelle/izbrannoe.qfv
    chattr +i "$program_dir"
  fi
  program_run "$dir" "$prefix" "dur-$slot" "$probe" --desktop "dur-$slot" hostile \
    --file "$(windows_path "$file")" --original "$(windows_path "$dir/original.qfv")" \
    --history "$(windows_path "$(history_file "$prefix")")"
  [[ $name == "read-only program folder" ]] && chattr -i "$program_dir"
  site_stop "$dir"
}

hostile_run() {
  local slot=$1 name=$2
  run_timed hostile_attempt "$slot" "$work/hostile-${name//[^a-zA-Z0-9]/-}" "$name"
}

# The line of a hostile case: what is listed and kept is judged in every attempt, the
# answers' time over the attempts.
hostile_line() {
  local name=$1
  local dir=$work/hostile-${name//[^a-zA-Z0-9]/-}
  if [[ ! -s $dir/probe.out ]]; then
    echo "hostile|$name|did not start FAIL"
    return
  fi
  local shown= answers= kept= attempt listed listable slow lost answers_missed=1
  for attempt in "$dir" "$dir".again*; do
    [[ -s $attempt/probe.out ]] || continue
    listed=$(probe_value "$attempt" listed) listable=$(probe_value "$attempt" listable)
    slow=$(probe_value "$attempt" slow) lost=$(probe_value "$attempt" lost)
    if [[ -z $shown ]]; then
      shown="$listed of $listable" kept="$lost lost, added: $(probe_value "$attempt" added)"
    fi
    [[ $listed == "$listable" ]] || shown="$listed of $listable FAIL"
    [[ $lost == 0 ]] || kept="$lost lost FAIL"
    [[ -z $answers ]] || answers+="; again "
    answers+="$(probe_value "$attempt" worst_ms) ms (shown in $(probe_value "$attempt" show_ms) ms)"
    if [[ $slow == 0 ]]; then answers_missed=0; else answers+=", $slow late"; fi
  done
  ((answers_missed == 0)) || answers+=" FAIL"
  judge_close "$dir"
  # The history reads back whole: a torn file keeps its 50 whole records (and gets the
  # quote shown), anything damaged starts afresh.
  local history
  history=$(probe_value "$dir" history)
  if [[ $history == damaged* ]] || { [[ $name == "history: torn" ]] && ((${history%% *} < 51)); }; then
    history+=" FAIL"
  fi
  echo "hostile|$name|$shown|$answers|$kept|$(probe_value "$dir" boxes)|$closed|$history"
}

# ---- the runs ---------------------------------------------------------------------------

favourites_file 600 4096 >"$work/big.qfv"
cp "$work/big.qfv" "$work/original-izbrannoe.qfv"
printf 'an old page\r\n' >"$work/original-export.htm"
favourites_file 250 4096 >"$work/kill.qfv"

wanted() { [[ -z $only || $1 =~ $only ]]; }
: >"$work/references"
: >"$work/jobs"
for c in "${close_cases[@]}"; do
  IFS='|' read -r name site_flags file changes probe_flags top <<<"$c"
  wanted "close/$name" || continue
  # The reference runs first: the others are judged against them at the end.
  [[ $changes == - ]] || echo "close_run|$name|$site_flags|$file|$probe_flags|$top|0" >>"$work/references"
  for ((n = 1; n <= runs; n++)); do
    echo "close_run|$name|$site_flags|$file|$probe_flags|$top|$n" >>"$work/jobs"
  done
done
if wanted kill; then
  for ((n = 1; n <= kills; n++)); do echo "kill_run|$n" >>"$work/jobs"; done
fi
for name in "${hostile_cases[@]}"; do
  wanted "hostile/$name" && echo "hostile_run|$name" >>"$work/jobs"
done

started=$(date +%s)
echo "== $(wc -l <"$work/jobs") runs in $slots slots"
timed_again=$work/again
run_in_slots "$slots" "$work/references"
run_in_slots "$slots" "$work/jobs"
run_again

close_table=() kill_table=() hostile_table=()
for c in "${close_cases[@]}"; do
  IFS='|' read -r name site_flags file changes probe_flags top <<<"$c"
  wanted "close/$name" && close_table+=("$(close_line "$name" "$changes")")
done
wanted kill && mapfile -t kill_table < <(kill_lines)
for name in "${hostile_cases[@]}"; do
  wanted "hostile/$name" && hostile_table+=("$(hostile_line "$name")")
done

((${#close_table[@]} == 0)) ||
  print_columns "Close during work (exit within 2 s with status 0; the file old or new, byte for byte)" \
    "part|case|runs|slowest exit|file after|verdict" "${close_table[@]}"
if ((${#kill_table[@]} > 0)); then
  print_columns "Kill during favourites commands (the file old or new, byte for byte)" \
    "part|run|killed at|commands done|command killed|.part left (bytes)|file|history (records)" "${kill_table[@]}"
  landed=$(printf '%s\n' "${kill_table[@]}" | awk -F'|' '$5 !~ /done/ && $5 != "-"' | wc -l)
  echo "$landed of ${#kill_table[@]} kills landed while a command ran"
fi
((${#hostile_table[@]} == 0)) ||
  print_columns "Hostile favourites files (all listable lines listed, answers within 200 ms, nothing lost on an add)" \
    "part|file|listed|slowest answer|after an add|boxes answered|closed in|history" "${hostile_table[@]}"

failures=$(printf '%s\n' "${close_table[@]}" "${kill_table[@]}" "${hostile_table[@]}" | grep -c FAIL || true)
# How long the program took to come up, against the probe's 60 s: a start that failed
# shows as a run without a window, not as a slow one.
slowest_start=$(cat "$work"/*/probe.out 2>/dev/null | tr -d '\r' | sed -n 's/^start_ms=//p' | sort -n | tail -1)
echo
echo "$failures failing lines; $(($(date +%s) - started)) s; slowest start ${slowest_start:--} ms"
((failures == 0))
