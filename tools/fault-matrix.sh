#!/usr/bin/env bash
# The fault matrix: what Citrelle survives. For every source (row) and every fault of
# the local quote site (column) it starts a site with that fault on the source's path
# and the real program (the win64 build) on a Wine desktop of its own, drives it with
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
# it must start and show a quote each time. Exits non-zero when a cell fails.
#
# Cells run in parallel slots, each with a Wine prefix of its own (so that the page
# files and the cache in its user folders are its own) and one cell at a time; each
# cell starts without anything an earlier cell left there.
#   CITRELLE_MATRIX_SLOTS   parallel slots (default: one a core)
#   CITRELLE_MATRIX_ONLY    run only the cells whose "source/fault" matches this regex
#   CITRELLE_MATRIX_KEEP    keep the cells' folders (settings, request logs, probe
#                           reports) even when every cell passes; a failing run keeps them
#   CITRELLE_BUILD          the build folder (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# Windows need a display: a virtual one when there is none.
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi

jobs=${CITRELLE_JOBS:-$(nproc)}
# One cell a core: a program that shares its core with another cell's is timed on
# the time it waits for the processor, and a 5 MB page's step then looks like a hang.
slots=${CITRELLE_MATRIX_SLOTS:-$(nproc)}
only=${CITRELLE_MATRIX_ONLY:-}
# shellcheck source=tools/lib/wine-program.sh
source "$root/tools/lib/wine-program.sh"
use_build "${CITRELLE_BUILD:-$root/build}"
probe=$build/win64/tools/winprobe/citrelle-faultprobe.exe

# The program waits 20 s for a silent site before it gives up (not a setting): a
# stall must outlast that to show what the program does then.
stall_ms=24000
# The longest a view may take to settle after a press: the give-up time and margin.
settle_limit_ms=40000

# Columns: name, the site's fault (empty: no site at all; "-": a sound site).
faults=(
  "sound|-"
  "down|"
  "stall-start|delay=$stall_ms"
  "stall-body|stall=$stall_ms"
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
  local slot
  for ((slot = 0; slot < slots; slot++)); do
    WINEPREFIX=$prefixes/slot-$slot "$wineserver" -k 2>/dev/null
  done
  local pid
  for pid in "$work"/*/site.pid; do [[ -f $pid ]] && kill "$(<"$pid")" 2>/dev/null; done
  if [[ $status == 0 && -z ${CITRELLE_MATRIX_KEEP:-} ]]; then
    rm -rf "$work"
  else
    echo "the cells' folders: $work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Starts a quote site for one cell; prints its base address. $1 cell folder, $2 fault
# list, $3 more flags.
start_site() {
  local dir=$1 fault=$2 more=${3:-}
  local flags=(--port 0 --port-file "$dir/port" --log "$dir/requests.log" --seed 1 --lifetime 600)
  [[ -n $fault ]] && flags+=(--fault "$fault")
  # shellcheck disable=SC2206  # the row's flags are words
  [[ -n $more ]] && flags+=($more)
  rm -f "$dir/port"
  "$site_exe" "${flags[@]}" >"$dir/site.out" 2>&1 &
  echo $! >"$dir/site.pid"
  for _ in $(seq 200); do
    [[ -s $dir/port ]] && break
    sleep 0.05
  done
  [[ -s $dir/port ]] || die "the quote site did not start: $(cat "$dir/site.out")"
  echo "http://127.0.0.1:$(<"$dir/port")"
}

# Ends the cell's site and waits for it: only then has it logged every request.
stop_site() {
  local dir=$1
  [[ -f $dir/site.pid ]] || return 0
  local pid
  pid=$(<"$dir/site.pid")
  if exec 3<>"/dev/tcp/127.0.0.1/$(<"$dir/port")"; then
    printf 'GET /_control/quit HTTP/1.0\r\n\r\n' >&3
    exec 3>&-
  else
    kill "$pid" 2>/dev/null
  fi
  # Started in a command substitution, so not this shell's child to wait for.
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  kill "$pid" 2>/dev/null || true
}

# Clears what an earlier cell left in the slot's user folders: the pages, the fault
# log, the offline cache and any data folder.
clean_slot() {
  local prefix=$prefixes/slot-$1
  local left=("$prefix"/drive_c/users/*/Temp/citrelle "$prefix"/drive_c/users/*/AppData/*/Citrelle)
  rm -rf "${left[@]}"
}

# Runs the program of one cell and its probe. $1 cell folder, $2 slot, $3 site base,
# $4 extra settings lines (";" between them), then the probe's flags.
run_program() {
  local dir=$1 slot=$2 base=$3 extra=$4
  shift 4
  local lines=()
  [[ -n $extra ]] && IFS=';' read -r -a lines <<<"$extra"
  cp "$program" "$dir/citrelle.exe"
  program_settings "$dir" "$base" "${lines[@]}"
  local prefix=$prefixes/slot-$slot desktop=cell-$(basename "$dir")
  program_run "$dir" "$prefix" "$desktop" "$probe" --desktop "$desktop" "$@"
  cat "$prefix"/drive_c/users/*/Temp/citrelle/citrelle.log* >"$dir/fault.log" 2>/dev/null || true
}

# One value of the probe's report.
measured() { sed -n "s/^$2=//p" "$1/probe.out" | tr -d '\r' | head -1; }

# The common columns of a cell's line: slowest answer, closing, crash. A failing value says FAIL.
judge_program() {
  local dir=$1
  local slow worst exit_ms code gone
  slow=$(measured "$dir" slow) worst=$(measured "$dir" worst_ms)
  exit_ms=$(measured "$dir" exit_ms) code=$(measured "$dir" exit_code) gone=$(measured "$dir" gone)
  if [[ $slow == 0 ]]; then answers="$worst ms"; else answers="$worst ms, $slow late FAIL"; fi
  if [[ $exit_ms =~ ^[0-9]+$ ]] && ((exit_ms <= 2000)); then closed="$exit_ms ms"; else closed="no FAIL"; fi
  if [[ $gone == no && $code == 0 ]]; then crash=no; else crash="yes (exit $code) FAIL"; fi
  # What went wrong where the user is told nothing is a fault too.
  local logged
  logged=$(wc -l <"$dir/fault.log")
  ((logged == 0)) || crash+=", $logged fault log lines FAIL"
}

# One cell of the fault matrix; writes its table line to $dir/line. The fault's recipe:
# empty for a site that is down, "-" for a sound one.
run_cell() {
  local slot=$1 row=$2 path=$3 tab=$4 more=$5 expected=$6 fault=$7 recipe=${8:-}
  local dir=$work/${row// /-}-$fault
  mkdir -p "$dir"
  clean_slot "$slot"
  local probe_flags=(--limit "$settle_limit_ms")
  case $tab in
    -) probe_flags+=(--press) ;;
    check) probe_flags+=(--quiet 3000) ;;
    *) probe_flags+=(--tab "$tab" --press) ;;
  esac
  local base
  if [[ $row == *offline ]]; then
    # The session before, against a sound site, leaves its quotes in the cache.
    mkdir -p "$dir/before"
    if base=$(start_site "$dir/before" "" "$more"); then
      run_program "$dir/before" "$slot" "$base" "" "${probe_flags[@]}"
      stop_site "$dir/before"
    fi
    if [[ $(measured "$dir/before" view) != quote ]]; then
      echo "$row|$fault|nothing cached before FAIL" >"$dir/line"
      return
    fi
  fi
  base=http://127.0.0.1:1  # nothing listens there: the site is down
  local site_fault=${recipe//PATH/$path}
  [[ $recipe == - ]] && site_fault=
  if [[ -n $recipe ]] && ! base=$(start_site "$dir" "$site_fault" "$more"); then
    echo "$row|$fault|no site FAIL" >"$dir/line"
    return
  fi
  run_program "$dir" "$slot" "$base" "" "${probe_flags[@]}"
  stop_site "$dir"

  if [[ ! -s $dir/probe.out ]]; then
    echo "$row|$fault|no window FAIL" >"$dir/line"
    return
  fi
  if [[ $(measured "$dir" tab) == none ]]; then
    echo "$row|$fault|no tab \"$tab\" FAIL" >"$dir/line"
    return
  fi
  # The view, and the boxes: one where the row expects one, none anywhere else.
  local view boxes want_boxes=0 requests answers closed crash
  view=$(measured "$dir" view) boxes=$(measured "$dir" boxes)
  [[ $expected == *+box ]] && want_boxes=1
  local shown=$view
  ((boxes == 0)) || shown+=" +$boxes box"
  if [[ $view == "${expected%+box}" && $boxes == "$want_boxes" ]]; then
    shown+=" ok"
  else
    shown+=" FAIL (want $expected)"
  fi
  local presses loading count
  presses=$(measured "$dir" presses) loading=$(measured "$dir" pressed_loading)
  requests="-/$presses"
  if [[ -n $recipe ]]; then
    count=$(awk -F'\t' -v p="$path" '$1 == p' "$dir/requests.log" | wc -l)
    requests="$count/$presses"
    # At most one request per press; one for each press made when no transfer ran,
    # but for a page source's press that steps through the page it holds.
    local needed=$((presses - loading))
    if [[ $tab != - && $tab != check && ($view == quote || $view == cached) ]]; then needed=1; fi
    if ((count > presses || count < needed)); then requests+=" FAIL"; fi
  fi
  judge_program "$dir"
  echo "$row|$fault|$shown|$answers|$requests|$closed|$crash" >"$dir/line"
}

# One hostile settings.ini case; the program must start and show a quote.
run_settings_case() {
  local slot=$1 name=$2 lines=${3:-}
  local dir=$work/settings-${name// /-}
  mkdir -p "$dir"
  clean_slot "$slot"
  local base
  if ! base=$(start_site "$dir" ""); then
    echo "settings.ini|$name|no site FAIL" >"$dir/line"
    return
  fi
  run_program "$dir" "$slot" "$base" "$lines" --limit "$settle_limit_ms"
  stop_site "$dir"
  local view answers closed crash
  if [[ ! -s $dir/probe.out ]]; then
    echo "settings.ini|$name|no window FAIL" >"$dir/line"
    return
  fi
  view=$(measured "$dir" view)
  if [[ $view == quote ]]; then view="quote ok"; else view="$view FAIL (want quote)"; fi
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
    jobs_list+=("run_cell|$row|$path|$tab|$more|${expected[$i]}|$fault|$recipe")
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
  if [[ $j == *stall* ]]; then long+=("$j"); else short+=("$j"); fi
done
jobs_list=("${long[@]}" "${short[@]}")

say "${#jobs_list[@]} cells in $slots slots"
started=$(date +%s)
# A cell without its line shows as not run.
printf '%s\n' "${jobs_list[@]}" >"$work/jobs"
run_in_slots "$slots" "$work/jobs"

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
