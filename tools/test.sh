#!/usr/bin/env bash
# Builds everything and runs every test: the portable core natively under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows program
# (x86_64) under Wine on a virtual display with a window manager. The 32-bit
# release is built only: these machines cannot run 32-bit code. Then makes the
# release zips and runs the x86_64 one as a user installs it. Ends with each
# section's time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${CITRELLE_JOBS:-$(nproc)}

# Each section's name and seconds, printed at the end.
sections=()
section_name=
section_started=
section() {
  section_end
  section_name=$1
  section_started=$(date +%s)
  echo "== $1"
}
section_end() {
  [[ -n $section_name ]] && sections+=("$section_name|$(($(date +%s) - section_started)) s")
  section_name=
}
run_started=$(date +%s)
status=0
report() {
  section_end
  echo
  echo "Sections"
  printf '%s\n' "${sections[@]}" "total|$(($(date +%s) - run_started)) s" | column -t -s'|' -o '  '
}

# shellcheck source=tools/lib/wine-program.sh
source tools/lib/wine-program.sh
use_build "${CITRELLE_BUILD:-$root/build}"
side_pid= install_pid=
cleanup() {
  if [[ -n $side_pid ]]; then
    beside_signal CONT
    kill "$side_pid" 2>/dev/null
  fi
  [[ -n $install_pid ]] && wait "$install_pid" 2>/dev/null
  WINEPREFIX=$build/win64/wineprefix "$wineserver" -k 2>/dev/null || true
  display_stop
  report
}
trap cleanup EXIT

section "install (what the native build needs)"
tools/install-deps.sh native
# The rest (the Windows tool chain, Wine, the display, the fuzzers' compiler) installs
# beside the native build, which needs none of it: the download and the unpacking
# mostly wait on the network and the disk.
tools/install-deps.sh rest &
install_pid=$!

section "native build (sanitizers)"
configure_native
cmake --build "$build/native" -j"$jobs"

section "install (the rest, what it took past the native build)"
if ! wait "$install_pid"; then
  install_pid=
  echo "test.sh: installing the packages failed" >&2
  exit 1
fi
install_pid=

# What the Wine run does not need (the native tests, the 32-bit build, the fuzzers) runs
# beside the x86_64 build and the Wine run. The native tests mostly wait (for the local
# site's stalls) and run at once; the builds and the fuzzers run at the lowest priority:
# they take what the others leave (a link waiting for the one before it, Wine waiting
# for windows and the site), and the others take the processors first when they need
# them. Its output and its sections come when it is done.
side_log=$build/side-work.log
side_sections=$build/side-work.sections
: >"$side_sections"
side_work() {
  local status=0 started
  side_section() {
    echo "== $1"
    started=$(date +%s)
  }
  side_end() { echo "$1 (beside the rest)|$(($(date +%s) - started)) s" >>"$side_sections"; }
  side_section "native tests"
  # The longest native suite, the local site's, mostly waits for its stalls: two a core.
  ctest --test-dir "$build/native" --output-on-failure -j"$((jobs * 2))" || status=1
  side_end "native tests"
  side_section "Windows i686 build (the 32-bit release; not run here)"
  configure_windows win32 -DCITRELLE_TESTS=OFF
  # The program is all the 32-bit release needs: its probes and benchmarks run nowhere here.
  nice -n 19 cmake --build "$build/win32" -j"$jobs" --target citrelle || status=1
  side_end "Windows i686 build"
  side_section "fuzzing (a fixed number of inputs per parser)"
  nice -n 19 tools/fuzz.sh || status=1
  side_end "fuzzing"
  return $status
}
bash -c "$(declare -f side_work configure_windows); $(declare -p build lib_tools jobs side_sections); side_work" \
  >"$side_log" 2>&1 &
side_pid=$!
# The runs measured again, alone, stop it meanwhile (beside_signal).
export CITRELLE_BESIDE_PID=$side_pid

section "Windows x86_64 build"
configure_windows win64 -DCITRELLE_QUOTESITE_EXE="$site_exe"
cmake --build "$build/win64" -j"$jobs"

display_start
# The Windows suites mostly wait too: two a core.
section "Windows tests under Wine"
ctest --test-dir "$build/win64" --output-on-failure -j"$((jobs * 2))" || status=1

# Everything the runs need is built.
export CITRELLE_BUILT=1
section "fault matrix"
CITRELLE_BUILD=$build tools/fault-matrix.sh || status=1

section "durability runs"
CITRELLE_BUILD=$build tools/durability.sh || status=1

section "the 32-bit build, native tests and fuzzers (the rest of their time)"
beside_signal CONT  # should a measuring script have ended between a stop and its resume
wait "$side_pid" || status=1
side_pid=
cat "$side_log"
mapfile -t -O "${#sections[@]}" sections <"$side_sections"

section "release zips"
CITRELLE_BUILD=$build tools/release.sh || status=1

section "release smoke run"
CITRELLE_BUILD=$build tools/release-smoke.sh || status=1
exit $status
