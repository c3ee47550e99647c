#!/usr/bin/env bash
# Builds everything and runs every test: the portable core natively under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows program
# (x86_64) under Wine on a virtual display with a window manager. The 32-bit
# release is built only: these machines cannot run 32-bit code. Ends with each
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

section "install"
tools/install-deps.sh

# shellcheck source=tools/lib/wine-program.sh
source tools/lib/wine-program.sh
use_build "${CITRELLE_BUILD:-$root/build}"
windows_pid=
cleanup() {
  [[ -n $windows_pid ]] && kill "$windows_pid" 2>/dev/null
  WINEPREFIX=$build/win64/wineprefix "$wineserver" -k 2>/dev/null || true
  display_stop
  report
}
trap cleanup EXIT

section "native build (sanitizers)"
configure_native
cmake --build "$build/native" -j"$jobs"

section "Windows x86_64 build"
configure_windows win64 -DCITRELLE_QUOTESITE_EXE="$site_exe"
cmake --build "$build/win64" -j"$jobs"

# The Windows suites mostly wait for windows, Wine and the local site: they run, two
# a core, beside the work that needs the processors (the 32-bit build, the native
# tests, the fuzzers); their output comes when they are done.
display_start
windows_log=$build/win64/windows-tests.log
windows_started=$(date +%s)
ctest --test-dir "$build/win64" --output-on-failure -j"$((jobs * 2))" >"$windows_log" 2>&1 &
windows_pid=$!

section "Windows i686 build (the 32-bit release; not run here)"
configure_windows win32 -DCITRELLE_TESTS=OFF
cmake --build "$build/win32" -j"$jobs"

section "native tests"
# The longest native suite, the local site's, mostly waits for the site's stalls.
ctest --test-dir "$build/native" --output-on-failure -j"$((jobs * 2))" || status=1

section "fuzzing (a fixed number of inputs per parser)"
tools/fuzz.sh || status=1

section "Windows tests under Wine (the rest of their time)"
wait "$windows_pid" || status=1
sections+=("Windows tests under Wine, in all|$(($(date +%s) - windows_started)) s")
cat "$windows_log"

section "fault matrix"
CITRELLE_BUILD=$build tools/fault-matrix.sh || status=1

section "durability runs"
CITRELLE_BUILD=$build tools/durability.sh || status=1
exit $status
