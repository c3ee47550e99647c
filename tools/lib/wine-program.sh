# Shell functions for scripts that run the real program (the win64 build) under Wine
# against a local quote site, each run in a folder of its own: source this file, call
# use_build and build_for_runs, then the others.
# A run's folder holds what it leaves: site.pid, port, requests.log, settings.ini,
# program.out and whatever the probe writes.

lib_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Sets the paths the functions use for the build folder $1: build, site_exe (the quote
# site, native build), program (citrelle.exe), wine_run, wineserver.
use_build() {
  build=$(realpath -m "$1")
  site_exe=$build/native/tools/quotesite/citrelle-quotesite
  program=$build/win64/shell/citrelle.exe
  wine_run=$lib_tools/wine-run.sh
  wineserver=/usr/lib/wine/wineserver
}

# Builds the quote site and the win64 targets after $1 (the parallel jobs), each
# build configured as tools/test.sh configures it when it is not yet.
build_for_runs() {
  local jobs=$1
  shift
  local source=$lib_tools/..
  [[ -f $build/native/CMakeCache.txt ]] ||
    cmake -S "$source" -B "$build/native" -DCITRELLE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$build/native" -j"$jobs" --target citrelle-quotesite >/dev/null
  [[ -f $build/win64/CMakeCache.txt ]] ||
    cmake -S "$source" -B "$build/win64" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCITRELLE_QUOTESITE_EXE="$site_exe" >/dev/null
  cmake --build "$build/win64" -j"$jobs" --target "$@" >/dev/null
}

# Starts a quote site for the run in folder $1 with the site's flags after it; prints
# its base address, or fails.
site_start() {
  local dir=$1
  shift
  "$site_exe" --port 0 --port-file "$dir/port" --log "$dir/requests.log" --lifetime 600 "$@" \
    >"$dir/site.out" 2>&1 &
  echo $! >"$dir/site.pid"
  local i
  for ((i = 0; i < 200; i++)); do
    [[ -s $dir/port ]] && { echo "http://127.0.0.1:$(<"$dir/port")"; return 0; }
    sleep 0.05
  done
  echo "the quote site did not start: $(cat "$dir/site.out")" >&2
  return 1
}

# Ends the site of folder $1 and waits until it has gone (and logged every request).
site_stop() {
  local dir=$1 pid i
  [[ -f $dir/site.pid ]] || return 0
  pid=$(<"$dir/site.pid")
  kill "$pid" 2>/dev/null || return 0
  for ((i = 0; i < 100; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
}

# Writes settings.ini in folder $1 for the site at $2; further arguments are lines
# added under [program]. The home page is the site's, or $program_home when set (a
# fixed address keeps an exported page the same whatever port the site has).
program_settings() {
  local dir=$1 base=$2
  shift 2
  {
    printf '[program]\r\nsite_url=%s\r\nhome_url=%s\r\nupdate_url=%s/ver.txt\r\nprobe_host=localhost\r\n' \
      "$base" "${program_home:-$base/}" "$base"
    local line
    for line in "$@"; do printf '%s\r\n' "$line"; done
  } >"$dir/settings.ini"
}

# The Windows path of a Linux path (Wine's drive Z: is the root).
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

# Runs citrelle.exe of folder $1 (or of $program_dir when set) on the Wine desktop $3
# in prefix $2 (a folder of its own for each parallel slot, so that the temporary and
# user folders are its own) and, beside it, the probe command after the three: the
# probe's output goes to probe.out and probe.err in folder $1. Then ends everything in
# the prefix.
program_run() {
  local dir=$1 prefix=$2 desktop=$3
  shift 3
  local exe=${program_dir:-$dir}/citrelle.exe
  [[ -f $exe ]] || cp "$program" "$exe"
  export CITRELLE_WINEPREFIX=$prefix
  # No browser or other program the exported page would open.
  export WINEDLLOVERRIDES="winebrowser.exe=d;mshtml=;iexplore.exe=d"
  # Wine's error lines go to program.out: a start that fails says there why.
  WINEDEBUG=-all,err+all "$wine_run" explorer "/desktop=$desktop,800x600" "$(windows_path "$exe")" \
    >"$dir/program.out" 2>&1 &
  local program_pid=$!
  timeout 300 "$wine_run" "$@" >"$dir/probe.out" 2>"$dir/probe.err" || true
  # A probe that found no program: what of it was running then.
  [[ -s $dir/probe.out ]] || prefix_processes "$prefix" >"$dir/processes"
  # The next run must not meet a server that is still going.
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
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

# One "key=value" of the probe's report in folder $1.
probe_value() { sed -n "s/^$2=//p" "$1/probe.out" | tr -d '\r' | head -1; }

# Runs the jobs of file $2 (one a line: a function and its arguments, "|" between them)
# in $1 parallel slots; each function gets its slot number first.
run_in_slots() {
  local slots=$1 list=$2 slot
  local -a jobs
  mapfile -t jobs <"$list"
  for ((slot = 0; slot < slots; slot++)); do
    (
      local k
      for ((k = slot; k < ${#jobs[@]}; k += slots)); do
        IFS='|' read -r -a job <<<"${jobs[$k]}"
        ("${job[0]}" "$slot" "${job[@]:1}") || true  # a job without its result shows as not run
      done
    ) &
  done
  wait
}

# Prints the lines ("|" between the columns) under the title $1 as a table.
print_columns() {
  echo
  echo "$1"
  shift
  printf '%s\n' "$@" | column -t -s'|' -o '  '
}
