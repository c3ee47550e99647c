#!/usr/bin/env bash
# Runs a Windows x86_64 program under 64-bit Wine with a private prefix inside
# the build folder, a non-Russian locale and a virtual X display when none is set.
# CTest uses it as the cross-compiling emulator: wine-run.sh program.exe [args...]
# CITRELLE_WINE_DPI=N gives a prefix made for it the screen DPI N (Wine reads
# HKCU\Control Panel\Desktop\LogPixels once, when a process starts, and the
# value holds for the whole prefix: a DPI of its own needs a prefix of its own).
set -euo pipefail

program=$1
shift

wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=$(command -v wine64 || command -v wine)
# Without address randomisation: Debian's loader sits at a fixed address just below
# the page Wine must map at 0x7ffe0000, and Linux puts the loader's heap anywhere in
# the gigabyte above it; now and then its heap covered that page
# and the program died with "failed to map the shared user data" (2 of 732 starts).
wine=(setarch -R "$wine")

# The prefix lives in the build folder: the nearest folder above the program
# that holds CMakeCache.txt, unless the caller names one.
if [[ -z ${CITRELLE_WINEPREFIX:-} ]]; then
  dir=$(cd "$(dirname "$program")" && pwd)
  while [[ $dir != / && ! -f $dir/CMakeCache.txt ]]; do dir=$(dirname "$dir"); done
  [[ -f $dir/CMakeCache.txt ]] || dir=$(cd "$(dirname "$program")" && pwd)
  CITRELLE_WINEPREFIX=$dir/wineprefix
fi
export WINEPREFIX=$CITRELLE_WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# A non-Russian locale: the ANSI code page is 1252, so Cyrillic shows only
# where the program converts from 1251 itself.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE

# Create the prefix once; parallel tests wait for the first one. A prefix of its own
# DPI is a copy of the build's prefix beside it, made first when missing.
if [[ ! -f $WINEPREFIX/.citrelle-ready ]]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  base=$(dirname "$WINEPREFIX")/wineprefix
  if [[ -n ${CITRELLE_WINE_DPI:-} && $base != "$WINEPREFIX" && ! -f $base/.citrelle-ready ]]; then
    CITRELLE_WINEPREFIX=$base CITRELLE_WINE_DPI= "$0" cmd /c exit >/dev/null 2>&1 || true
  fi
  (
    flock 9
    if [[ ! -f $WINEPREFIX/.citrelle-ready ]]; then
      if [[ -n ${CITRELLE_WINE_DPI:-} && -f $base/.citrelle-ready ]]; then
        # shellcheck source=tools/lib/wine-prefix.sh
        source "$(dirname "${BASH_SOURCE[0]}")/lib/wine-prefix.sh"
        prefix_copy "$base" "$WINEPREFIX"
        rm -f "$WINEPREFIX/.citrelle-ready"
      else
        WINEDLLOVERRIDES="mscoree,mshtml=" "${wine[@]}" wineboot -i >/dev/null 2>&1 || true
      fi
      if [[ -n ${CITRELLE_WINE_DPI:-} ]]; then
        "${wine[@]}" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$CITRELLE_WINE_DPI" /f >/dev/null 2>&1
      fi
      "$(dirname "${wine[-1]}")/wineserver" -w 2>/dev/null || true
      touch "$WINEPREFIX/.citrelle-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

# Outputs that are files already (the scripts' runs) need nothing more.
if [[ -n ${DISPLAY:-} && ! -p /dev/stdout && ! -p /dev/stderr ]]; then
  exec "${wine[@]}" "$program" "$@"
fi
# The program's output goes through files: Wine's service processes inherit the
# program's descriptors and outlive it, and CTest would wait for them to close a pipe.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
if [[ -z ${DISPLAY:-} ]]; then
  # shellcheck source=tools/lib/display.sh
  source "$(dirname "${BASH_SOURCE[0]}")/lib/display.sh"
  trap 'display_stop; rm -f "$out" "$err"' EXIT
  display_start
fi
set +e
"${wine[@]}" "$program" "$@" >"$out" 2>"$err"
code=$?
set -e
cat "$out"
cat "$err" >&2
exit $code
