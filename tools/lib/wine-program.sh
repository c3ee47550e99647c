# Shell functions for every script that runs the real program (the win64 build) under
# Wine against a local quote site, each run in a folder of its own: source this file,
# call use_build and build_for_runs, then the others. It brings the limits
# (limits.sh), the display (display.sh) and the quote site (quote-site.sh) with it.
# A run's folder holds what it leaves: site.pid, port, requests.log, settings.ini,
# program.out and whatever the probe writes.

lib_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tools/lib/limits.sh
source "$lib_tools/lib/limits.sh"
# shellcheck source=tools/lib/display.sh
source "$lib_tools/lib/display.sh"
# shellcheck source=tools/lib/quote-site.sh
source "$lib_tools/lib/quote-site.sh"
# shellcheck source=tools/lib/wine-prefix.sh
source "$lib_tools/lib/wine-prefix.sh"

# Sets the paths the functions use for the build folder $1: build, site_exe (the quote
# site, native build), program (citrelle.exe), wine_run, wineserver.
use_build() {
  build=$(realpath -m "$1")
  site_exe=$build/native/tools/quotesite/citrelle-quotesite
  program=$build/win64/shell/citrelle.exe
  wine_run=$lib_tools/wine-run.sh
  wineserver=/usr/lib/wine/wineserver
}

# Configures the native build (quote site, tests) as the test script does, when not yet.
configure_native() {
  [[ -f $build/native/CMakeCache.txt ]] ||
    cmake -S "$lib_tools/.." -B "$build/native" -DCITRELLE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
}
# Configures the Windows build of architecture $1 (win64 or win32) as the test script
# does, when not yet; further arguments are more cache settings.
configure_windows() {
  local arch=$1
  shift
  local toolchain=x86_64
  [[ $arch == win32 ]] && toolchain=i686
  [[ -f $build/$arch/CMakeCache.txt ]] ||
    cmake -S "$lib_tools/.." -B "$build/$arch" -DCMAKE_TOOLCHAIN_FILE="$lib_tools/../cmake/mingw-w64-$toolchain.cmake" \
      -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}

# Builds the quote site and the win64 targets after $1 (the parallel jobs), each
# build configured as tools/test.sh configures it when it is not yet.
build_for_runs() {
  local jobs=$1
  shift
  # The test script has built everything already.
  [[ -n ${CITRELLE_BUILT:-} ]] && return 0
  configure_native
  cmake --build "$build/native" -j"$jobs" --target citrelle-quotesite >/dev/null
  configure_windows win64 -DCITRELLE_QUOTESITE_EXE="$site_exe"
  cmake --build "$build/win64" -j"$jobs" --target "$@" >/dev/null
}

# The Windows path of a Linux path (Wine's drive Z: is the root).
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

# Empties what an earlier run left in the user folders of the Wine prefix $1: the
# temporary pages and the fault log, the offline cache, the user's data folder.
slot_clean() {
  rm -rf "$1"/drive_c/users/*/Temp/citrelle "$1"/drive_c/users/*/AppData/*/Citrelle
}

# Runs citrelle.exe of folder $1 (or of $program_dir when set) on the Wine desktop $3
# in prefix $2 (a folder of its own for each parallel slot, so that the temporary and
# user folders are its own) through the probe command after the three, which starts
# it: the probe's output goes to probe.out and probe.err in folder $1.
# The prefix keeps its Wine server and services between runs, which spares each run
# their start (about 3 s), and so does the desktop (desktop_keep); a program still
# there 5 s after its probe ended ends everything in the prefix, so the next run
# starts clean.
program_run() {
  local dir=$1 prefix=$2 desktop=$3
  shift 3
  local exe=${program_dir:-$dir}/citrelle.exe
  [[ -f $exe ]] || cp "$program" "$exe"
  export CITRELLE_WINEPREFIX=$prefix
  prefix_ready "$prefix"
  WINEPREFIX=$prefix "$wineserver" -p 2>/dev/null || true
  # No browser or other program the exported page would open.
  export WINEDLLOVERRIDES="winebrowser.exe=d;mshtml=;iexplore.exe=d"
  desktop_keep "$prefix" "$desktop" "$1"
  # The probe starts the program on the desktop; the program's Wine error lines go to
  # probe.err with the probe's: a start that fails says there why.
  local command
  command=$(windows_path "$exe")
  CITRELLE_START_PROGRAM=$command WINEDEBUG=-all,err+all timeout 300 "$wine_run" "$@" \
    >"$dir/probe.out" 2>"$dir/probe.err" || true
  # A probe that found no program: what of it was running then.
  [[ -s $dir/probe.out ]] || prefix_processes "$prefix" >"$dir/processes"
  local i
  for ((i = 0; i < 100; i++)); do
    process_running "$command" || break
    sleep 0.05
  done
  if ((i == 100)); then
    WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
    WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
  fi
}

# Keeps the Wine desktop $2 of prefix $1 open from the first run on it to the end: the
# probe $3, started on it in its keep mode, holds it (Wine closes a desktop a second
# after its last program, and opening one starts an explorer; the README says what
# that cost). Waits until the desktop is there.
desktop_keep() {
  local prefix=$1 desktop=$2 probe=$3 i
  local pid_file=$prefix/desktop-$desktop.pid ready=$prefix/desktop-$desktop.ready
  [[ -f $pid_file ]] && ! process_gone "$(<"$pid_file")" && return 0
  rm -f "$ready"
  CITRELLE_DESKTOP_READY=$(windows_path "$ready") WINEDEBUG=-all \
    "$wine_run" 'C:\windows\system32\explorer.exe' "/desktop=$desktop,800x600" "$(windows_path "$probe")" --keep-desktop \
    >/dev/null 2>&1 &
  echo $! >"$pid_file"
  for ((i = 0; i < 600; i++)); do
    [[ -f $ready ]] && return 0
    sleep 0.05
  done
  echo "the desktop $desktop did not open in 30 s" >&2
}

# Whether a process runs the Windows command line starting with $1.
process_running() {
  local file first
  for file in /proc/[0-9]*/cmdline; do
    { IFS= read -r -d '' first <"$file"; } 2>/dev/null || continue
    [[ $first == "$1"* ]] && return 0
  done
  return 1
}

# Makes the Wine prefix $1 when it does not exist: a copy of the build's own prefix
# (tools/wine-run.sh makes that one once).
prefix_ready() {
  local prefix=$1 template=$build/win64/wineprefix
  [[ -f $prefix/.citrelle-ready ]] && return 0
  (
    flock 9
    [[ -f $template/.citrelle-ready ]] || CITRELLE_WINEPREFIX=$template "$wine_run" cmd /c exit >/dev/null 2>&1 || true
    if [[ ! -f $prefix/.citrelle-ready && -f $template/.citrelle-ready ]]; then
      prefix_copy "$template" "$prefix"
    fi
  ) 9>"$build/win64/.wineprefix-copy.lock"
}

# Ends the Wine servers of the prefixes matching the glob pattern $1 (for an EXIT trap).
prefixes_stop() {
  local prefix
  for prefix in $1; do
    [[ -d $prefix ]] || continue
    WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null
    rm -f "$prefix"/desktop-*
  done
  return 0
}

# The processes running in the Wine prefix $1, with their state and age.
prefix_processes() {
  local pid
  for pid in $(pgrep -d ' ' -f 'wine|\.exe'); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$1" &&
      ps -o pid=,stat=,etime=,args= -p "$pid"
  done
  return 0
}

# One "key=value" of the probe's report in folder $1: the first. Read by the shell
# itself: the tables ask for some two thousand values, and a pipe of three programs
# for each cost more than a minute of processor time.
probe_value() {
  local line
  [[ -f $1/probe.out ]] || return 0
  while IFS= read -r line || [[ -n $line ]]; do
    [[ $line == "$2="* ]] || continue
    line=${line#"$2="}
    echo "${line%$'\r'}"
    return 0
  done <"$1/probe.out"
}

# Whether the probe in folder $1 gave up waiting for the view to settle: the view still
# showed its loading text at the probe's limit.
view_timed_out() {
  [[ $(probe_value "$1" settled) == no && $(probe_value "$1" view) == loading ]]
}

# Whether the probe's report in folder $1 shows a missed time limit: a message answered
# later than the limit, a close that took too long, or a view that did not settle within
# the probe's wait. Data faults are not timing.
missed_time_limit() {
  local dir=$1 slow exit_ms
  slow=$(probe_value "$dir" slow) exit_ms=$(probe_value "$dir" exit_ms)
  [[ -n $slow && $slow != 0 ]] && return 0
  [[ $exit_ms =~ ^[0-9]+$ ]] && ((exit_ms > close_limit_ms)) && return 0
  view_timed_out "$dir" && return 0
  return 1
}

# Runs the run function $1 with the slot $2, the run folder $3 and its further
# arguments. A run that misses a time limit is written down in the file $timed_again
# (a line: the function, the folder, the arguments, "|" between them), so that
# run_again can measure it once more when the parallel runs are over.
run_timed() {
  local run=$1 slot=$2 dir=$3
  shift 3
  "$run" "$slot" "$dir" "$@"
  if [[ -s $dir/probe.out ]] && missed_time_limit "$dir"; then
    local IFS='|'
    echo "$run|$dir|$*" >>"$timed_again"
  fi
}

# Measures each run written down in $timed_again once more, in "<folder>.again", one at
# a time, on a machine no longer busy with the other runs; up to timed_attempts runs in
# all, a run that misses again is measured again.
run_again() {
  local attempt=2 line
  local -a job
  while ((attempt <= timed_attempts)) && [[ -s $timed_again ]]; do
    local list=$timed_again.$attempt
    mv "$timed_again" "$list"
    while IFS= read -r line; do
      IFS='|' read -r -a job <<<"$line"
      local dir=${job[1]} again=${job[1]}.again
      ((attempt > 2)) && again=${job[1]%.again*}.again$attempt
      echo "measuring again: $(basename "$dir")"
      beside_signal STOP
      "${job[0]}" 0 "$again" "${job[@]:2}"
      beside_signal CONT
      if [[ -s $again/probe.out ]] && missed_time_limit "$again"; then
        (IFS='|'; echo "${job[0]}|$again|${job[*]:2}") >>"$timed_again"
      fi
    done <"$list"
    attempt=$((attempt + 1))
  done
  rm -f "$timed_again"
}

# Stops ($1 STOP) or resumes ($1 CONT) the work tools/test.sh runs beside the others,
# the process $CITRELLE_BESIDE_PID and all below it (the 32-bit build, the fuzzers): at
# the lowest priority it still takes a share of the processors, and a run measured
# again is measured alone. A stop lasts one run, far below the fuzzers' 60 s an input.
beside_signal() {
  local top=${CITRELLE_BESIDE_PID:-} pids
  [[ -n $top ]] || return 0
  pids=$(ps -e -o pid=,ppid= | awk -v top="$top" '
    { parent[$1] = $2 }
    END {
      for (p in parent) {
        q = p
        while (q != top && q in parent && q > 1) q = parent[q]
        if (q == top) print p
      }
    }')
  # shellcheck disable=SC2086  # one process a word
  [[ -n $pids ]] && kill "-$1" $pids 2>/dev/null
  return 0
}

# Runs the jobs of file $2 (one a line: a function and its arguments, "|" between them)
# in $1 parallel slots, in the file's order, each slot taking the next job when it is
# free; each function gets its slot number first.
run_in_slots() {
  local slots=$1 list=$2 slot
  local -a jobs
  mapfile -t jobs <"$list"
  local next pids=()
  next=$(mktemp "${TMPDIR:-/tmp}/citrelle-slots.XXXXXX")
  echo 0 >"$next"
  for ((slot = 0; slot < slots; slot++)); do
    (
      local k
      while :; do
        k=$(flock "$next" bash -c 'k=$(<"$1"); echo $((k + 1)) >"$1"; echo "$k"' _ "$next")
        ((k < ${#jobs[@]})) || break
        IFS='|' read -r -a job <<<"${jobs[$k]}"
        ("${job[0]}" "$slot" "${job[@]:1}") || true  # a job without its result shows as not run
      done
    ) &
    pids+=($!)
  done
  # Only the slots: the display this shell may have started runs on.
  wait "${pids[@]}"
  rm -f "$next"
}

# Prints the lines ("|" between the columns) under the title $1 as a table.
print_columns() {
  echo
  echo "$1"
  shift
  printf '%s\n' "$@" | column -t -s'|' -o '  '
}
