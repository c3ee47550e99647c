#!/usr/bin/env bash
# Smoke run of the real release zip, installed as a user would: unpacks the x86_64
# zip in a new Wine prefix into "C:\Program Files\Цитаты\Citrelle\" (a space and
# Cyrillic letters), makes that folder read-only, writes the user's settings.ini in
# %APPDATA%\Citrelle (where the program looks when its own folder cannot be written)
# naming a local quote site, starts citrelle.exe there and checks that a quote is
# shown, that adding it to the favourites lands in %APPDATA%\Citrelle\izbrannoe.qfv,
# that nothing lands beside the program and that closing exits with status 0.
#   tools/release-smoke.sh [ZIP]     (default: dist/citrelle-*-win64.zip)
# CITRELLE_BUILD: the build folders' parent (default build/): the quote site and the
# probe come from there, built when missing; the run's folder is release-smoke in it
# and is kept for a look after a failure. Needs an X display (DISPLAY) or starts one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=lib/wine-program.sh
source tools/lib/wine-program.sh
use_build "${CITRELLE_BUILD:-$root/build}"
jobs=${CITRELLE_JOBS:-$(nproc)}

zip=${1:-}
if [[ -z $zip ]]; then
  zips=("$root"/dist/citrelle-*-win64.zip)
  zip=${zips[0]}
fi
[[ -f $zip ]] || { echo "no release zip ($zip): run tools/release.sh first" >&2; exit 1; }
zip=$(realpath "$zip")

build_for_runs "$jobs" citrelle-durabilityprobe
probe=$build/win64/tools/winprobe/citrelle-durabilityprobe.exe

work=$build/release-smoke
prefix=$work/prefix
install_dir="$prefix/drive_c/Program Files/Цитаты/Citrelle"
chattr -i "$install_dir" 2>/dev/null || true
rm -rf "$work"
mkdir -p "$work"

cleanup() {
  # Root writes through permissions: only the immutable flag keeps the folder read-only.
  chattr -i "$install_dir" 2>/dev/null || true
  site_stop "$work"
  prefixes_stop "$prefix"
  display_stop
}
trap cleanup EXIT
[[ -n ${DISPLAY:-} ]] || display_start

# A paths inside the prefix's drive C: is given to the program as C:, the way a
# Windows user has it; any other path through Wine's drive Z:.
windows_path() {
  local p=$1
  if [[ $p == "$prefix/drive_c/"* ]]; then
    p=${p#"$prefix/drive_c"}
    echo "C:${p//\//\\}"
  else
    p=${p//\//\\}
    echo "Z:$p"
  fi
}

# The prefix first, then the program in its Program Files.
prefix_ready "$prefix"
mkdir -p "$(dirname "$install_dir")"
unzip -q "$zip" -d "$(dirname "$install_dir")"
[[ -f $install_dir/citrelle.exe ]] || { echo "the zip has no Citrelle/citrelle.exe" >&2; exit 1; }
chattr +i "$install_dir"

appdata=$prefix/drive_c/users/$(id -un)/AppData/Roaming/Citrelle
mkdir -p "$appdata"
base=$(site_start "$work" --seed 1)
program_settings "$appdata" "$base"

# The durability probe's hostile mode: waits for the quote, shows the favourites,
# adds the quote on display, answers any box, reads the favourites file, closes.
# The program starts with no favourites: the "original" file does not exist.
program_dir=$install_dir program_run "$work" "$prefix" citrelle-smoke "$probe" --desktop citrelle-smoke hostile \
  --file "$(windows_path "$appdata/izbrannoe.qfv")" --original "$(windows_path "$work/no-favourites.qfv")"
site_stop "$work"

failures=()
fail() { failures+=("$1"); }
[[ -s $work/probe.out ]] || fail "no window or no quote: $(tail -5 "$work/probe.err" 2>/dev/null)"

# The favourite added: the quote's number, ">" and its text in hex.
entry=$(head -1 "$appdata/izbrannoe.qfv" 2>/dev/null | tr -d '\r' || true)
number=${entry%%>*}
hex=${entry#*>}
quote=$(printf '%b' "$(sed 's/../\\x&/g' <<<"$hex")" | iconv -f CP1251 -t UTF-8 2>/dev/null || true)
[[ $number =~ ^[0-9]+$ && -n $quote ]] || fail "no quote in %APPDATA%\\Citrelle\\izbrannoe.qfv: \"$entry\""
grep -qw -- "$number" "$work/requests.log" 2>/dev/null || fail "quote #$number is not one the site sent"
[[ $(probe_value "$work" added) == yes ]] || fail "the add did not land in %APPDATA%\\Citrelle\\izbrannoe.qfv"
[[ $(probe_value "$work" boxes) == none ]] || fail "boxes came up: $(probe_value "$work" boxes)"
[[ ! -e $install_dir/izbrannoe.qfv && ! -e $install_dir/settings.ini ]] || fail "files were written beside the program"
[[ $(probe_value "$work" exit_code) == 0 ]] ||
  fail "closing: exit code $(probe_value "$work" exit_code), after $(probe_value "$work" exit_ms) ms"

echo "release smoke run of $(basename "$zip") in C:\\Program Files\\Цитаты\\Citrelle (read-only):"
echo "  started in $(probe_value "$work" start_ms) ms; quote #$number shown: $(tr '\r\n' '  ' <<<"$quote" | head -c 70 | iconv -f UTF-8 -t UTF-8 -c 2>/dev/null)..."
echo "  favourites: $(probe_value "$work" file) in %APPDATA%\\Citrelle\\izbrannoe.qfv, added: $(probe_value "$work" added)"
echo "  closed in $(probe_value "$work" exit_ms) ms, exit code $(probe_value "$work" exit_code)"
if ((${#failures[@]})); then
  printf 'FAIL: %s\n' "${failures[@]}"
  echo "the run's folder: $work"
  exit 1
fi
echo "ok"
