#!/usr/bin/env bash
# Runs Citrelle against its embedded default, the local quote site.
#
# Builds what is needed (the quote site natively in build/native, the program and the
# window probe for Windows x86_64 in build/win64), starts the quote site on a free port,
# points settings.ini beside citrelle.exe at it and starts the program under Wine.
# With a display, the program runs until the user closes it. Without one, a virtual
# display is used: the script waits for the first quote, prints it, saves a screenshot,
# prints its path and closes the program. Either way nothing is left running afterwards.
# CITRELLE_DPI=N runs it on a screen of N DPI (a Wine prefix of its own, a virtual
# display as much larger); CITRELLE_SHOT=file.png says where the screenshot goes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${CITRELLE_JOBS:-$(nproc)}
# shellcheck source=tools/lib/wine-program.sh
source tools/lib/wine-program.sh
# The build folder can be moved for a private run (tests of this script, parallel work).
use_build "${CITRELLE_BUILD:-$root/build}"
win=$build/win64
probe=$win/tools/winprobe/citrelle-winprobe.exe
export CITRELLE_WINEPREFIX=$win/wineprefix
dpi=${CITRELLE_DPI:-96}
if [[ $dpi != 96 ]]; then
  export CITRELLE_WINEPREFIX=$win/wineprefix-dpi$dpi CITRELLE_WINE_DPI=$dpi
fi
screen="$((1024 * dpi / 96))x$((768 * dpi / 96))"
quote_timeout=${CITRELLE_QUOTE_TIMEOUT:-120}

say() { echo "== $*"; }
die() { echo "run.sh: $*" >&2; exit 1; }

tools/install-deps.sh

# The trees are configured as the test script configures them, so that neither script
# makes the other rebuild everything; only the targets needed here are built.
say "builds (quote site, program, probe)"
build_for_runs "$jobs" citrelle citrelle-winprobe
[[ -f $program ]] || die "the build made no $program"

# Everything started below is stopped on the way out, whatever happens.
work=$(mktemp -d "${TMPDIR:-/tmp}/citrelle-run.XXXXXX")
program_pid=
cleanup() {
  local status=$?
  set +e  # every step runs, whatever the one before it met
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
  WINEPREFIX=$CITRELLE_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null
  site_stop "$work"
  display_stop
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

say "quote site"
# It lives as long as the program the user runs.
site_lifetime=0
base=$(site_start "$work") || die "no quote site"
echo "quote site at $base"

# settings.ini beside the program: the site's addresses in section [program]; every other
# key and section (the traffic total, the font size) stays as it is.
write_settings() {
  local ini=$1
  shift
  [[ -f $ini ]] || : >"$ini"
  awk -v settings="$(printf '%s\n' "$@")" '
    BEGIN {
      n = split(settings, lines, "\n")
      for (i = 1; i <= n; i++) {
        if (lines[i] == "") continue
        eq = index(lines[i], "=")
        key = substr(lines[i], 1, eq - 1)
        order[++count] = key
        value[tolower(key)] = substr(lines[i], eq + 1)
      }
    }
    function add_missing(   i, k) {
      for (i = 1; i <= count; i++) {
        k = tolower(order[i])
        if (!(k in done)) { printf "%s=%s\r\n", order[i], value[k]; done[k] = 1 }
      }
    }
    { sub(/\r$/, "") }
    /^[ \t]*\[/ {
      if (in_program) add_missing()
      in_program = tolower($0) ~ /^[ \t]*\[program\][ \t]*$/
      if (in_program) seen = 1
      print $0 "\r"
      next
    }
    in_program && index($0, "=") {
      k = tolower(substr($0, 1, index($0, "=") - 1))
      gsub(/[ \t]/, "", k)
      if (k in value) {
        if (!(k in done)) { printf "%s=%s\r\n", order_of(k), value[k]; done[k] = 1 }
        next
      }
    }
    { print $0 "\r" }
    END {
      if (in_program) add_missing()
      else if (!seen) { print "[program]\r"; add_missing() }
    }
    function order_of(k,   i) { for (i = 1; i <= count; i++) if (tolower(order[i]) == k) return order[i] }
  ' "$ini" >"$ini.tmp"
  mv "$ini.tmp" "$ini"
}
write_settings "$(dirname "$program")/settings.ini" \
  "site_url=$base" "update_url=$base/ver.txt" "home_url=$base/"

if [[ -n ${DISPLAY:-} ]]; then
  say "Citrelle on $DISPLAY (close it to end)"
  "$wine_run" "$program" || true
  exit 0
fi

# No display: a virtual one, and a Wine desktop on it so that the window gets its frame.
display_start "$screen" || die "no virtual display"

say "Citrelle on the virtual display $DISPLAY"
"$wine_run" explorer /desktop=citrelle,"$screen" "$program" >"$work/program.out" 2>&1 &
program_pid=$!

# The probe must look on the program's desktop: windows are seen only from their own.
if ! quote=$("$wine_run" "$probe" --desktop citrelle --wait-quote "$quote_timeout"); then
  die "no quote was shown within $quote_timeout s"
fi
echo "first quote:"
printf '%s\n' "$quote" | tr -d '\r'

sleep 1  # let the window finish painting the quote
shot=${CITRELLE_SHOT:-$build/citrelle-screenshot.png}
mkdir -p "$(dirname "$shot")"
xwd -root -silent -display "$DISPLAY" >"$work/screen.xwd"
convert "$work/screen.xwd" "$shot"
echo "screenshot: $shot"

"$wine_run" "$probe" --desktop citrelle --close >/dev/null || true
for _ in $(seq 200); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.05
done
program_pid=
