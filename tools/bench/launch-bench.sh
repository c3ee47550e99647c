#!/usr/bin/env bash
# Launch benchmark: how long Citrelle takes from launch to its first quote on screen,
# and its peak memory, next to a minimal Win32 program that fetches the same page
# (citrelle-launch-reference), both under the same 64-bit Wine, prefix and virtual
# display, against the local quote site.
#
#   tools/bench/launch-bench.sh [--runs N] [--native DIR] [--win DIR] [--no-build]
#                               [--hold MS] [--timeout SECONDS] [--windows N]
#                               [--common-controls]
#
#   --runs N        timed runs of each program (default 5), after one untimed warm-up
#                   run of each; the two programs take turns, in the order ABBA...
#   --native DIR    native build folder holding the quote site (default build-bench/native)
#   --win DIR       Windows x86_64 build folder (default build-bench/win64); the Wine
#                   prefix and the run folders are made in DIR/launch-bench
#   --no-build      use the build folders as they are
#   --hold MS       how long a program stays open after its text was seen (default 1000),
#                   so that the peak memory includes what start-up does just after it
#   --timeout S     give up on a run after S seconds without text (default 60)
#   --windows N     also time the reference with N plain child windows and a tray icon
#                   (a third program in each round): what a window count like
#                   Citrelle's costs the platform alone, beside the goal
#   --common-controls  also time the reference carrying Citrelle's manifest (common
#                   controls version 6) and initialising them: what the manifest alone
#                   costs the platform; the goals are then against that reference
#
# Launch to quote: from the moment just before the program is started to the moment
# citrelle-launch-probe, already running and polling every 10 ms, read text other than
# the loading and offline messages from the window's first EDIT control. Peak memory:
# the program's peak resident set (VmHWM) as GNU time reports it. Each program is closed
# with WM_CLOSE after each run and waited for. The table also gives the moment the
# window with its EDIT control first existed, which splits the launch into start-up
# before the window and work after it; the ratios of the medians are the goals, the
# ratio of the fastest runs is the figure least disturbed by other work on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

runs=5
native=$root/build-bench/native
win=$root/build-bench/win64
build=1
hold_ms=1000
timeout_s=60
windows=0
common_controls=0

die() { echo "launch-bench.sh: $*" >&2; exit 1; }
while (($#)); do
  case $1 in
    --runs) runs=${2:?}; shift 2 ;;
    --native) native=$(realpath -m "${2:?}"); shift 2 ;;
    --win) win=$(realpath -m "${2:?}"); shift 2 ;;
    --no-build) build=0; shift ;;
    --hold) hold_ms=${2:?}; shift 2 ;;
    --timeout) timeout_s=${2:?}; shift 2 ;;
    --windows) windows=${2:?}; shift 2 ;;
    --common-controls) common_controls=1; shift ;;
    *) die "unknown argument '$1' (see the comment at the top of the script)" ;;
  esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "--runs needs a positive whole number"
[[ $windows =~ ^[0-9]+$ ]] || die "--windows needs a whole number"
# Folders given relative to where the script was called are resolved above.
cd "$root"

site_exe=$native/tools/quotesite/citrelle-quotesite
citrelle_exe=$win/shell/citrelle.exe
reference_exe=$win/tools/bench/citrelle-launch-reference.exe
reference_cc_exe=$win/tools/bench/citrelle-launch-reference-cc.exe
probe_exe=$win/tools/bench/citrelle-launch-probe.exe

# The texts Citrelle shows before a quote: they do not count as the quote.
loading_text='Загрузка цитаты, подождите.......'
offline_text='Нет сети "Интернет".....'
citrelle_title='Citrelle 2.0'
reference_title='Citrelle launch reference'

if ((build)); then
  tools/install-deps.sh
  echo "== building (native: $native, Windows: $win)"
  if [[ ! -f $native/CMakeCache.txt ]]; then
    cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DCITRELLE_TESTS=OFF >/dev/null
  fi
  cmake --build "$native" -j2 --target citrelle-quotesite >"$native/launch-bench-build.log" 2>&1 ||
    die "the quote site does not build (see $native/launch-bench-build.log)"
  if [[ ! -f $win/CMakeCache.txt ]]; then
    cmake -S . -B "$win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_BUILD_TYPE=Release -DCITRELLE_TESTS=OFF >/dev/null
  fi
  cmake --build "$win" -j2 --target citrelle citrelle-launch-reference citrelle-launch-reference-cc \
    citrelle-launch-probe \
    >"$win/launch-bench-build.log" 2>&1 || die "the programs do not build (see $win/launch-bench-build.log)"
fi
needed=("$site_exe" "$citrelle_exe" "$reference_exe" "$probe_exe")
((common_controls)) && needed+=("$reference_cc_exe")
for f in "${needed[@]}"; do
  [[ -x $f ]] || die "missing $f (build it, or drop --no-build)"
done

# shellcheck source=tools/lib/display.sh
source "$root/tools/lib/display.sh"
# shellcheck source=tools/lib/quote-site.sh
source "$root/tools/lib/quote-site.sh"

wine=/usr/lib/wine/wine64
# Without address randomisation, as tools/wine-run.sh runs it (and for the same reason).
norandom=(setarch "$(uname -m)" -R)
wineserver=/usr/lib/wine/wineserver
work=$win/launch-bench
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEARCH=win64
# A non-Russian locale, as most machines the program meets: the ANSI code page is 1252.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE
mkdir -p "$work"

# Everything started below is stopped on the way out, by its own id.
probe_in=
probe_pid=
cleanup() {
  # Every step runs, whatever the one before it returned.
  set +e
  # The end of its input ends the probe; one still watching is stopped.
  [[ -n $probe_in ]] && exec {probe_in}>&-
  [[ -n $probe_pid ]] && kill "$probe_pid" 2>/dev/null
  "$wineserver" -k 2>/dev/null
  site_stop "$work"
  display_stop
  wait 2>/dev/null
  return 0
}
trap cleanup EXIT

# Polls until the file holds a line matching the pattern, or the seconds run out.
wait_for_line() {
  local file=$1 pattern=$2 seconds=$3 deadline
  deadline=$((SECONDS + seconds))
  until grep -qE "$pattern" "$file" 2>/dev/null; do
    ((SECONDS < deadline)) || return 1
    sleep 0.01
  done
}

# A virtual display of its own, with a window manager as on a real desktop.
display_start || die "no display"

site=$(site_start "$work") || die "the quote site did not start (see $work/site.out)"

# The prefix is made once and kept; a persistent server spares each launch its start.
if [[ ! -f $WINEPREFIX/.launch-bench-ready ]]; then
  echo "== creating the Wine prefix $WINEPREFIX"
  WINEDLLOVERRIDES="mscoree,mshtml=" "${norandom[@]}" "$wine" wineboot -i >/dev/null 2>&1 || true
  "$wineserver" -w
  touch "$WINEPREFIX/.launch-bench-ready"
fi
"$wineserver" -p

# Each program runs from a folder of its own: Citrelle reads settings.ini beside itself
# and writes its counters there.
mkdir -p "$work/citrelle" "$work/reference"
cp -f "$citrelle_exe" "$work/citrelle/"
cp -f "$reference_exe" "$work/reference/"
((common_controls)) && cp -f "$reference_cc_exe" "$work/reference/"
program_settings "$work/citrelle" "$site"

# One probe watches every run: started once, it keeps the Wine session warm between
# runs, and its own start-up is over long before the first launch.
mkfifo "$work/probe.in" 2>/dev/null || [[ -p $work/probe.in ]] || die "cannot make $work/probe.in"
probe_out=$work/probe.out
: >"$probe_out"
"${norandom[@]}" "$wine" "$probe_exe" --not "$loading_text" --not "$offline_text" --timeout "$timeout_s" --hold "$hold_ms" \
  --close <"$work/probe.in" >"$probe_out" 2>"$work/probe.err" &
probe_pid=$!
exec {probe_in}>"$work/probe.in"
wait_for_line "$probe_out" '^started ' 60 || die "the probe did not start (see $work/probe.err)"

declare -A quote_ms window_ms peak_kib first_text
run_id=0

# measure NAME TITLE EXE [ARGS...]: one launch; appends the figures to the NAME lists.
measure() {
  local name=$1 title=$2 exe=$3
  shift 3
  local id=$((++run_id))
  # What the previous program left to the session (its tray icon going, its window's
  # X resources) settles before the next launch.
  sleep 1
  echo "$id $title" >&"$probe_in"
  wait_for_line "$probe_out" "^ready $id " 30 || die "the probe did not take run $id (see $work/probe.err)"

  local launched=${EPOCHREALTIME/./}
  (cd "$(dirname "$exe")" && exec /usr/bin/time -f %M -o "$work/memory" "${norandom[@]}" "$wine" "$exe" "$@" \
    </dev/null >"$work/$name.log" 2>&1) &
  local program_pid=$!

  # Until the probe has seen text or given up; a program that ends first (a crash) ends
  # the benchmark at once.
  until grep -qE "^(text|timeout) $id " "$probe_out"; do
    kill -0 "$program_pid" 2>/dev/null ||
      die "$name ended before showing text ($(tail -n1 "$work/memory")): $(tail -n3 "$work/$name.log")"
    sleep 0.01
  done
  # The probe sends WM_CLOSE after its hold; a program that ignores it is ended.
  local deadline=$((SECONDS + 20 + hold_ms / 1000))
  while kill -0 "$program_pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.05; done
  if kill -0 "$program_pid" 2>/dev/null; then
    echo "launch-bench.sh: $name did not close after WM_CLOSE; ending it" >&2
    pkill -P "$program_pid" 2>/dev/null || true
  fi
  wait "$program_pid" 2>/dev/null || true
  grep -q "^text $id " "$probe_out" || die "$name showed no text within $timeout_s s"

  local text_line window_line
  text_line=$(grep -m1 "^text $id " "$probe_out")
  window_line=$(grep -m1 "^window $id " "$probe_out")
  quote_ms[$name]+="$(awk -v t="$(cut -d' ' -f3 <<<"$text_line")" -v l="$launched" 'BEGIN { printf "%.1f", (t - l) / 1000 }') "
  window_ms[$name]+="$(awk -v t="$(cut -d' ' -f3 <<<"$window_line")" -v l="$launched" 'BEGIN { printf "%.1f", (t - l) / 1000 }') "
  peak_kib[$name]+="$(tail -n1 "$work/memory") "
  [[ -n ${first_text[$name]:-} ]] || first_text[$name]=$(cut -d' ' -f4- <<<"$text_line")
}

citrelle_run() { measure citrelle "$citrelle_title" "$work/citrelle/citrelle.exe"; }
reference_run() { measure reference "$reference_title" "$work/reference/citrelle-launch-reference.exe" "$site/forweb/index.php"; }
windows_run() {
  ((windows)) || return 0
  measure windows "$reference_title" "$work/reference/citrelle-launch-reference.exe" "$site/forweb/index.php" \
    "$windows" tray
}

common_controls_run() {
  ((common_controls)) || return 0
  measure common-controls "$reference_title" "$work/reference/citrelle-launch-reference-cc.exe" \
    "$site/forweb/index.php"
}

echo "== warm-up run of each (not counted); site $site, display $DISPLAY"
citrelle_run
reference_run
windows_run
common_controls_run
quote_ms=() window_ms=() peak_kib=()
# The order alternates (ABBA): each program follows the other as often as itself.
for ((i = 1; i <= runs; i++)); do
  echo "== run $i of $runs"
  if ((i % 2)); then
    citrelle_run
    reference_run
    windows_run
    common_controls_run
  else
    common_controls_run
    windows_run
    reference_run
    citrelle_run
  fi
done

[[ ${first_text[reference]} == document.write* ]] ||
  die "the reference showed no page of the site: '${first_text[reference]}'"

# stats VALUES...: prints "median min max".
stats() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}
median() { stats "$@" | cut -d' ' -f1; }

echo
echo "Shown first: Citrelle:  ${first_text[citrelle]:0:70}"
echo "             reference: ${first_text[reference]:0:70}"
echo
echo "Launch to quote shown and peak memory, $runs runs each, Wine $("$wine" --version)"
printf '%-20s %28s   %14s   %30s\n' "" "launch to quote, ms" "window, ms" "peak RSS (VmHWM), MiB"
printf '%-20s %8s %9s %9s   %14s   %10s %9s %9s\n' program median min max median median min max
names=(citrelle reference)
((windows)) && names+=(windows)
((common_controls)) && names+=(common-controls)
for name in "${names[@]}"; do
  read -r -a q <<<"${quote_ms[$name]}"
  read -r -a w <<<"${window_ms[$name]}"
  read -r -a k <<<"${peak_kib[$name]}"
  read -r qm qmin qmax <<<"$(stats "${q[@]}")"
  read -r km kmin kmax <<<"$(stats "${k[@]}")"
  label=$name
  [[ $name == windows ]] && label="reference+$windows"
  [[ $name == common-controls ]] && label="reference+manifest"
  printf '%-20s %8.1f %9.1f %9.1f   %14.1f   %10.1f %9.1f %9.1f\n' "$label" "$qm" "$qmin" "$qmax" \
    "$(median "${w[@]}")" "$(awk -v v="$km" 'BEGIN { print v / 1024 }')" \
    "$(awk -v v="$kmin" 'BEGIN { print v / 1024 }')" "$(awk -v v="$kmax" 'BEGIN { print v / 1024 }')"
done

read -r -a cq <<<"${quote_ms[citrelle]}"
read -r -a rq <<<"${quote_ms[reference]}"
read -r -a ck <<<"${peak_kib[citrelle]}"
read -r -a rk <<<"${peak_kib[reference]}"
# $1 / $2, to two decimals.
ratio() { awk -v c="$1" -v r="$2" 'BEGIN { printf "%.2f", c / r }'; }
# The fastest of the values.
fastest() { stats "$@" | cut -d' ' -f2; }
time_ratio=$(ratio "$(median "${cq[@]}")" "$(median "${rq[@]}")")
memory_ratio=$(ratio "$(median "${ck[@]}")" "$(median "${rk[@]}")")
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "missed") }'; }
# The fastest runs are the ones other work on the machine disturbed least.
min_time_ratio=$(ratio "$(fastest "${cq[@]}")" "$(fastest "${rq[@]}")")
echo
if ((common_controls)); then
  # The goal is then against the reference carrying the manifest the program must carry.
  echo "Citrelle/reference (medians): time $time_ratio, memory $memory_ratio"
else
  echo "Citrelle/reference (medians): time $time_ratio (goal at most 1.15: $(verdict "$time_ratio" 1.15)), memory $memory_ratio (goal at most 1.25: $(verdict "$memory_ratio" 1.25))"
fi
echo "Citrelle/reference (fastest runs): time $min_time_ratio"
echo "Every run (ms): Citrelle ${quote_ms[citrelle]}| reference ${quote_ms[reference]}"
if ((windows)); then
  read -r -a wq <<<"${quote_ms[windows]}"
  echo "Reference with $windows child windows and a tray icon/reference (medians): time" \
    "$(ratio "$(median "${wq[@]}")" "$(median "${rq[@]}")")"
  echo "Every run (ms): reference+$windows ${quote_ms[windows]}"
fi
if ((common_controls)); then
  read -r -a mq <<<"${quote_ms[common-controls]}"
  echo "Reference with the common-controls manifest/reference (medians): time" \
    "$(ratio "$(median "${mq[@]}")" "$(median "${rq[@]}")")"
  echo "Every run (ms): reference+manifest ${quote_ms[common-controls]}"
  read -r -a mk <<<"${peak_kib[common-controls]}"
  manifest_time=$(ratio "$(median "${cq[@]}")" "$(median "${mq[@]}")")
  manifest_memory=$(ratio "$(median "${ck[@]}")" "$(median "${mk[@]}")")
  echo "Citrelle/reference+manifest (medians): time $manifest_time (goal at most 1.15: $(verdict "$manifest_time" 1.15))," \
    "memory $manifest_memory (goal at most 1.15: $(verdict "$manifest_memory" 1.15))"
  echo "Citrelle/reference+manifest (fastest runs): time" \
    "$(ratio "$(fastest "${cq[@]}")" "$(fastest "${mq[@]}")")"
fi
