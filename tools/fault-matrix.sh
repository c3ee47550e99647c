#!/usr/bin/env bash
# The fault matrix: what Citrelle survives. For every source (row) and every fault of
# the local quote site (column) it starts a site with that fault on the source's path
# and the real program (the win64 build) on the Wine desktop of its slot, drives it with
# citrelle-faultprobe and prints one table: what the view shows, the slowest answer of
# the window to a message (sampled every 100 ms, none may take over 200 ms), the
# requests the site saw against the presses made (at most one each; a press made
# after the view had settled must make one), how long closing took (at most 2 s) and
# whether the program crashed or wrote its fault log. Every cell also counts the message
# boxes the program showed (the probe answers "No", or "OK"): only the update check may
# show one, and only when the version file names another version. The "offline" rows
# first run the program once against a sound site, so that the per-user cache holds a
# quote or page, then start it again against the faulty site: a site that cannot be
# reached must give the cached quote under the header's cache notice, one that answers
# badly must say so. A second table starts the program with hostile settings.ini values;
# it must start and show a quote each time. Exits non-zero when a cell fails: a wrong
# view, a box, an extra request, a crash or a fault log line at once; a missed time
# limit (an answer, the close) only when the cell, measured again, misses it twice.
# The stall cells run with a 3 s wait for a silent site (a test-only setting), but for
# the random source's stall before any byte, which keeps the program's own 20 s.
#
# Cells run in parallel slots, each with a Wine prefix of its own (so that the page
# files and the cache in its user folders are its own) and one cell at a time; each
# cell starts without anything an earlier cell left there.
#   CITRELLE_MATRIX_SLOTS   parallel slots (default: two a core)
#   CITRELLE_MATRIX_ONLY    run only the cells whose "source/fault" matches this regex
#   CITRELLE_MATRIX_KEEP    keep the cells' folders (settings, request logs, probe
#                           reports) even when every cell passes; a failing run keeps them
#   CITRELLE_BUILD          the build folder (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

jobs=${CITRELLE_JOBS:-$(nproc)}
# A cell mostly waits for the site and for Wine, so two share a core; the probe
# samples the program's answers every 100 ms, and a cell that misses a time limit
# is measured once more, alone, when the others are over, before it fails.
slots=${CITRELLE_MATRIX_SLOTS:-$(($(nproc) * 2))}
only=${CITRELLE_MATRIX_ONLY:-}
# shellcheck source=tools/lib/wine-program.sh
source "$root/tools/lib/wine-program.sh"
use_build "${CITRELLE_BUILD:-$root/build}"
probe=$build/win64/tools/winprobe/citrelle-faultprobe.exe

# The stall cells give the program a shorter wait for a silent site (a test-only
# setting), so that a stall outlasts it in seconds; one cell keeps the program's own
# 20 s. A stall must outlast the wait to show what the program does then.
short_idle_ms=3000
stall_margin_ms=4000
# The longest a view may take to settle after a press: the give-up time and margin.
settle_margin_ms=20000

# Columns: name, the site's fault (empty: no site at all; "-": a sound site).
faults=(
  "sound|-"
  "down|"
  "stall-start|delay=STALL"
  "stall-body|stall=STALL"
  "drop|drop"
  "error|error"
  "nomarkers|nomarkers"
  "empty|empty"
  "garbage|garbage"
  "endless|flood"
)
# Rows: name, the faulty path, the tab that selects the source (- : none, the start-up
# fetch is the first press; check: no press, the program asks by itself), the site's own
# flags, then the view expected in each column: failure-N is the text for transfer
# failure N, no-quote the text for an answer without quotes, cached a quote under the
# cache notice, "+box" one message box, "-" no cell. A row named "... offline" runs
# against a cache filled by a run before. The random answer is capped at 1 MB, a page at 16 MB.
# The update check's fields are free text: a page with three ">" in it is split like a
# version file and announced (its address is no web address: the box offers only OK);
# with the site down, the view tells the random fetch's failure.
rows=(
  "random|/forweb/index.php|-||quote failure-1 failure-4 failure-4 failure-5 failure-2 no-quote no-quote failure-3 failure-3"
  "abyss|/abyss/|Бездна||quote failure-1 failure-4 failure-4 failure-5 failure-2 no-quote no-quote no-quote failure-3"
  "approved|/|Аппрувир||quote failure-1 failure-4 failure-4 failure-5 failure-2 no-quote no-quote no-quote failure-3"
  "update|/ver.txt|check|--version 2.1|quote+box failure-1 quote quote quote quote quote+box quote quote quote"
  "random offline|/forweb/index.php|-||- cached cached - cached failure-2 - - - -"
  "abyss offline|/abyss/|Бездна||- cached cached - cached failure-2 - - - -"
  "approved offline|/|Аппрувир||- cached cached - cached failure-2 - - - -"
)
# Hostile settings.ini: name, the lines written under [program] beside the site's address.
settings_cases=(
  "huge numbers|font_size=99999999999999999999;traffik_all=18446744073709551616999"
  "negative numbers|font_size=-72;traffik_all=-5"
  "not numbers|font_size=large;traffik_all=lots of bytes"
  "empty values|font_size=;traffik_all="
  "missing keys|"
  "binary junk|font_size=\x01\xff\xfe;traffik_all=\x80\x90"
)

say() { echo "== $*"; }
die() { echo "fault-matrix.sh: $*" >&2; exit 1; }

# The builds the matrix runs: configured as tools/test.sh configures them when missing.
say "builds (quote site, program, probe)"
build_for_runs "$jobs" citrelle citrelle-faultprobe

work=$(mktemp -d "${TMPDIR:-/tmp}/citrelle-matrix.XXXXXX")
prefixes=$build/win64/fault-matrix
mkdir -p "$prefixes"
cleanup() {
  local status=$?
  set +e
  prefixes_stop "$prefixes/slot-*"
  site_stop_all "$work"
  display_stop
  if [[ $status == 0 && -z ${CITRELLE_MATRIX_KEEP:-} ]]; then
    rm -rf "$work"
  else
    echo "the cells' folders: $work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# Windows need a display: a virtual one when there is none.
[[ -n ${DISPLAY:-} ]] || display_start || die "no display"

# Runs the program of one cell and its probe. $1 cell folder, $2 slot, $3 site base,
# $4 extra settings lines (";" between them), then the probe's flags.
run_program() {
  local dir=$1 slot=$2 base=$3 extra=$4
  shift 4
  local lines=()
  [[ -n $extra ]] && IFS=';' read -r -a lines <<<"$extra"
  cp "$program" "$dir/citrelle.exe"
  program_settings "$dir" "$base" "${lines[@]}"
  local prefix=$prefixes/slot-$slot desktop=cells-$slot
  program_run "$dir" "$prefix" "$desktop" "$probe" --desktop "$desktop" "$@"
  cat "$prefix"/drive_c/users/*/Temp/citrelle/citrelle.log* >"$dir/fault.log" 2>/dev/null || true
}

# The common columns of a cell's line from its attempts (folder $1 and "$1.again"):
# slowest answer and closing, which fail only when every attempt missed its limit, and
# the crash column, which fails at once. A failing value says FAIL.
judge_program() {
  local dir=$1 attempt slow worst exit_ms code gone
  local answers_missed=1 close_missed=1
  answers= closed= crash=no
  for attempt in "$dir" "$dir".again*; do
    [[ -s $attempt/probe.out ]] || continue
    slow=$(probe_value "$attempt" slow) worst=$(probe_value "$attempt" worst_ms)
    exit_ms=$(probe_value "$attempt" exit_ms) code=$(probe_value "$attempt" exit_code)
    gone=$(probe_value "$attempt" gone)
    [[ -z $answers ]] || answers+="; again "
    answers+="$worst ms"
    if [[ $slow == 0 ]]; then answers_missed=0; else answers+=", $slow late"; fi
    [[ -z $closed ]] || closed+="; again "
    if [[ $exit_ms =~ ^[0-9]+$ ]]; then closed+="$exit_ms ms"; else closed+="no exit"; fi
    [[ $exit_ms =~ ^[0-9]+$ ]] && ((exit_ms <= close_limit_ms)) && close_missed=0
    [[ $gone == no && $code == 0 ]] || crash="yes (exit $code) FAIL"
    # What went wrong where the user is told nothing is a fault too.
    local logged
    logged=$(wc -l <"$attempt/fault.log")
    ((logged == 0)) || crash+=", $logged fault log lines FAIL"
  done
  ((answers_missed == 0)) || answers+=" FAIL"
  ((close_missed == 0)) || closed+=" FAIL"
}

# One attempt at a cell (see run_cell) in folder $2.
cell_attempt() {
  local slot=$1 dir=$2 row=$3 path=$4 tab=$5 more=$6 fault=$7 recipe=$8 idle_ms=$9
  mkdir -p "$dir"
  slot_clean "$prefixes/slot-$slot"
  local probe_flags=(--limit $((idle_ms + settle_margin_ms)))
  case $tab in
    -) probe_flags+=(--press) ;;
    check) probe_flags+=(--quiet 3000) ;;
    *) probe_flags+=(--tab "$tab" --press) ;;
  esac
  local settings=
  ((idle_ms == default_idle_ms)) || settings="[test];idle_timeout_ms=$idle_ms"
  local base
  if [[ $row == *offline ]]; then
    # The session before, against a sound site, leaves its quotes in the cache.
    mkdir -p "$dir/before"
    # shellcheck disable=SC2086  # the row's flags are words
    if base=$(site_start "$dir/before" --seed 1 $more); then
      run_program "$dir/before" "$slot" "$base" "$settings" "${probe_flags[@]}"
      site_stop "$dir/before"
    fi
    [[ $(probe_value "$dir/before" view) == quote ]] || return 0
  fi
  base=http://127.0.0.1:1  # nothing listens there: the site is down
  local site_fault=${recipe//PATH/$path}
  [[ $recipe == - ]] && site_fault=
  site_fault=${site_fault//STALL/$((idle_ms + stall_margin_ms))}
  local flags=(--seed 1)
  [[ -n $site_fault ]] && flags+=(--fault "$site_fault")
  # shellcheck disable=SC2206  # the row's flags are words
  [[ -n $more ]] && flags+=($more)
  if [[ -n $recipe ]] && ! base=$(site_start "$dir" "${flags[@]}"); then
    echo "no site" >"$dir/no-site"
    return 0
  fi
  run_program "$dir" "$slot" "$base" "$settings" "${probe_flags[@]}"
  site_stop "$dir"
}

# One cell of the fault matrix. The fault's recipe: empty for a site that is down, "-"
# for a sound one. The timeout: the program's wait for a silent site.
run_cell() {
  local slot=$1 row=$2 path=$3 tab=$4 more=$5 expected=$6 fault=$7 recipe=${8:-} idle_ms=$9
  run_timed cell_attempt "$slot" "$work/${row// /-}-$fault" "$row" "$path" "$tab" "$more" "$fault" "$recipe" "$idle_ms"
}

# The table line of a cell, in $dir/line, from all its attempts (as run_cell).
judge_cell() {
  local row=$2 path=$3 tab=$4 expected=$6 fault=$7 recipe=${8:-} idle_ms=$9
  local dir=$work/${row// /-}-$fault
  if [[ $row == *offline && $(probe_value "$dir/before" view) != quote ]]; then
    echo "$row|$fault|nothing cached before FAIL" >"$dir/line"
    return
  fi
  if [[ -f $dir/no-site ]]; then
    echo "$row|$fault|no site FAIL" >"$dir/line"
    return
  fi
  if [[ ! -s $dir/probe.out ]]; then
    echo "$row|$fault|no window FAIL" >"$dir/line"
    return
  fi
  if [[ $(probe_value "$dir" tab) == none ]]; then
    echo "$row|$fault|no tab \"$tab\" FAIL" >"$dir/line"
    return
  fi
  local wait_note=
  ((idle_ms == default_idle_ms)) || wait_note=" (waits $((idle_ms / 1000)) s)"
  # The view, the boxes and the requests: judged in every attempt, failing at once. A
  # view still loading when the probe's wait ran out missed a time limit instead: it
  # fails only when every attempt missed it.
  local view boxes want_boxes=0 shown= requests= answers closed crash attempt still_loading=1
  [[ $expected == *+box ]] && want_boxes=1
  for attempt in "$dir" "$dir".again*; do
    [[ -s $attempt/probe.out ]] || continue
    view=$(probe_value "$attempt" view) boxes=$(probe_value "$attempt" boxes)
    if view_timed_out "$attempt"; then
      [[ -z $shown ]] || shown+="; again "
      shown+="loading after $((idle_ms + settle_margin_ms)) ms"
    else
      still_loading=0
      if [[ -z $shown || $shown == loading* ]]; then
        [[ -z $shown ]] || shown+="; again "
        shown+=$view
        ((boxes == 0)) || shown+=" +$boxes box"
      fi
      if [[ $view != "${expected%+box}" || $boxes != "$want_boxes" ]]; then
        [[ $shown == *FAIL* ]] || shown="$view +$boxes box FAIL (want $expected)"
      fi
    fi
    local presses loading count
    presses=$(probe_value "$attempt" presses) loading=$(probe_value "$attempt" pressed_loading)
    local this="-/$presses"
    if [[ -n $recipe ]]; then
      count=$(awk -F'\t' -v p="$path" '$1 == p' "$attempt/requests.log" | wc -l)
      this="$count/$presses"
      # At most one request per press; one for each press made when no transfer ran,
      # but for a page source's press that steps through the page it holds.
      local needed=$((presses - loading))
      if [[ $tab != - && $tab != check && ($view == quote || $view == cached) ]]; then needed=1; fi
      if ((count > presses || count < needed)); then this+=" FAIL"; fi
    fi
    [[ -z $requests ]] || requests+="; again "
    requests+=$this
  done
  ((still_loading == 0)) && [[ $shown != *FAIL* ]] && shown+=" ok"
  ((still_loading == 0)) || shown+=" FAIL"
  judge_program "$dir"
  echo "$row|$fault$wait_note|$shown|$answers|$requests|$closed|$crash" >"$dir/line"
}

# One attempt at a hostile settings.ini case in folder $2.
settings_attempt() {
  local slot=$1 dir=$2 lines=${3:-}
  mkdir -p "$dir"
  slot_clean "$prefixes/slot-$slot"
  local base
  if ! base=$(site_start "$dir" --seed 1); then
    echo "no site" >"$dir/no-site"
    return 0
  fi
  run_program "$dir" "$slot" "$base" "$lines" --limit $((default_idle_ms + settle_margin_ms))
  site_stop "$dir"
}

# One hostile settings.ini case; the program must start and show a quote.
run_settings_case() {
  run_timed settings_attempt "$1" "$work/settings-${2// /-}" "${3:-}"
}

# The table line of a settings case, in $dir/line (as run_settings_case).
judge_settings_case() {
  local name=$2
  local dir=$work/settings-${name// /-}
  if [[ -f $dir/no-site ]]; then
    echo "settings.ini|$name|no site FAIL" >"$dir/line"
    return
  fi
  if [[ ! -s $dir/probe.out ]]; then
    echo "settings.ini|$name|no window FAIL" >"$dir/line"
    return
  fi
  # A view still loading at the probe's limit missed a time limit (see judge_cell).
  local view= attempt answers closed crash still_loading=1
  for attempt in "$dir" "$dir".again*; do
    [[ -s $attempt/probe.out ]] || continue
    view_timed_out "$attempt" && continue
    still_loading=0
    [[ $(probe_value "$attempt" view) == quote ]] || view="$(probe_value "$attempt" view) FAIL (want quote)"
  done
  ((still_loading == 0)) || view="loading after $((default_idle_ms + settle_margin_ms)) ms FAIL"
  view=${view:-quote ok}
  judge_program "$dir"
  echo "settings.ini|$name|$view|$answers|-|$closed|$crash" >"$dir/line"
}

# The work, longest cells first so that the slots end together. Each job: a function
# and its arguments, separated by "|".
jobs_list=()
cell_files=()
settings_files=()
for r in "${rows[@]}"; do
  IFS='|' read -r row path tab more expected_list <<<"$r"
  read -r -a expected <<<"$expected_list"
  for i in "${!faults[@]}"; do
    IFS='|' read -r fault recipe <<<"${faults[$i]}"
    [[ ${expected[$i]} != - ]] || continue
    [[ -z $only || $row/$fault =~ $only ]] || continue
    cell_files+=("$work/${row// /-}-$fault/line")
    [[ -n $recipe && $recipe != - ]] && recipe="$recipe:PATH"
    # Only the stall cells wait for a silent site; the random source's first keeps
    # the program's own wait.
    idle_ms=$default_idle_ms
    [[ $fault == stall* && $row/$fault != random/stall-start ]] && idle_ms=$short_idle_ms
    jobs_list+=("run_cell|$row|$path|$tab|$more|${expected[$i]}|$fault|$recipe|$idle_ms")
  done
done
for c in "${settings_cases[@]}"; do
  IFS='|' read -r name lines <<<"$c"
  [[ -z $only || settings/$name =~ $only ]] || continue
  settings_files+=("$work/settings-${name// /-}/line")
  jobs_list+=("run_settings_case|$name|$lines")
done
long=() short=()
for j in "${jobs_list[@]}"; do
  if [[ $j == *"|$default_idle_ms" && $j == *stall* ]]; then long+=("$j"); else short+=("$j"); fi
done
jobs_list=("${long[@]}" "${short[@]}")

say "${#jobs_list[@]} cells in $slots slots"
started=$(date +%s)
# A cell without its line shows as not run.
printf '%s\n' "${jobs_list[@]}" >"$work/jobs"
timed_again=$work/again
run_in_slots "$slots" "$work/jobs"
run_again
for j in "${jobs_list[@]}"; do
  IFS='|' read -r -a job <<<"$j"
  "${job[0]/run_/judge_}" 0 "${job[@]:1}"
done

# The table, in the order of the rows and columns above.
print_table() {
  local title=$1
  shift
  local lines=() f
  for f in "$@"; do
    if [[ -f $f ]]; then lines+=("$(<"$f")"); else lines+=("${f%/line}|not run FAIL"); fi
  done
  echo
  echo "$title"
  printf '%s\n' "source|fault|view shown|slowest answer|requests/presses|closed in|crashed" "${lines[@]}" |
    awk -F'|' '{ for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) }
                 if (NF > fields) fields = NF }
               END { for (r = 1; r <= NR; r++) { line = ""
                       for (i = 1; i <= fields; i++) line = line sprintf("%-" width[i] + 2 "s", cell[r, i])
                       sub(/ +$/, "", line); print line } }'
}
print_table "Fault matrix (site faults by source)" "${cell_files[@]}"
print_table "Hostile settings.ini (the program must start and show a quote)" "${settings_files[@]}"

status=0
failures=0
for f in "${cell_files[@]}" "${settings_files[@]}"; do
  [[ -f $f ]] && ! grep -q FAIL "$f" || ((++failures))
done
echo
echo "$failures failing cells; $(($(date +%s) - started)) s"
((failures == 0)) || status=1
exit $status
