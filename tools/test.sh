#!/usr/bin/env bash
# Builds everything and runs every test: the portable core natively under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows program
# (x86_64) under Wine on a virtual display. The 32-bit release is built only:
# these machines cannot run 32-bit code.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${CITRELLE_JOBS:-$(nproc)}

tools/install-deps.sh

echo "== native build (sanitizers)"
cmake -S . -B build/native -DCITRELLE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/native -j"$jobs"

echo "== Windows x86_64 build"
cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCITRELLE_QUOTESITE_EXE="$root/build/native/tools/quotesite/citrelle-quotesite" >/dev/null
cmake --build build/win64 -j"$jobs"

echo "== Windows i686 build (the 32-bit release; not run here)"
cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCITRELLE_TESTS=OFF >/dev/null
cmake --build build/win32 -j"$jobs"

status=0
echo "== native tests"
ctest --test-dir build/native --output-on-failure -j"$jobs" || status=1

echo "== fuzzing (a fixed number of inputs per parser)"
tools/fuzz.sh || status=1

# One virtual display for the whole Wine run.
xvfb_pid=
cleanup() {
  WINEPREFIX=$root/build/win64/wineprefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for n in $(seq 90 130); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    break
  fi
done
sleep 1

echo "== Windows tests under Wine"
ctest --test-dir build/win64 --output-on-failure -j"$jobs" || status=1
tools/fault-matrix.sh || status=1
tools/durability.sh || status=1
exit $status
