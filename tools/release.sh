#!/usr/bin/env bash
# Makes the release a Windows user downloads: builds citrelle.exe for x86_64 and
# i686 in Release, installs each build's release files (CMake's install rules,
# cmake/Release.cmake) and packs them into dist/citrelle-<version>-win64.zip and
# dist/citrelle-<version>-win32.zip, and writes dist/SHA256SUMS. It checks each
# zip's contents, each executable's size against the budget and that it imports
# only DLLs every Windows has, and fails on any of them.
#
# It builds in the folders tools/test.sh builds in (build/win64 and build/win32,
# configured as test.sh configures them when they are missing), so that after the
# tests it only packs. CITRELLE_BUILD names another parent folder of the two,
# CITRELLE_JOBS the parallel jobs. Two runs from the same commit, in any folders,
# give the same zips byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${CITRELLE_BUILD:-$root/build}")
jobs=${CITRELLE_JOBS:-$(nproc)}
dist=$root/dist
budget=$((600 * 1024))
# The DLLs every Windows from 7 SP1 on has; nothing of the compiler's run time.
system_dlls='^(advapi32|comctl32|comdlg32|gdi32|kernel32|msimg32|msvcrt|ole32|oleacc|oleaut32|shell32|shlwapi|user32|uxtheme|wininet|ws2_32)\.dll$'
# What each zip holds, in this order.
files=(Citrelle/citrelle.exe Citrelle/readme.txt Citrelle/license.txt Citrelle/third-party.txt)

# Every time inside the zips is the commit's, in UTC (cmake -E tar also sets the
# entries' access and change times to SOURCE_DATE_EPOCH).
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
export SOURCE_DATE_EPOCH TZ=UTC

# shellcheck source=tools/lib/wine-program.sh
source "$root/tools/lib/wine-program.sh"
use_build "$build"
configure_windows win64 -DCITRELLE_QUOTESITE_EXE="$site_exe"
configure_windows win32 -DCITRELLE_TESTS=OFF

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$dist"
mkdir -p "$dist"
status=0

for platform in win64 win32; do
  dir=$build/$platform
  if [[ $(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$dir/CMakeCache.txt") != Release ]]; then
    echo "$dir is not a Release build" >&2
    exit 1
  fi
  echo "== $platform"
  cmake --build "$dir" -j"$jobs" --target citrelle >/dev/null
  name=$(<"$dir/release/package-name.txt").zip
  stage=$work/$platform
  cmake --install "$dir" --prefix "$stage" >/dev/null
  # The same modes and times for every build, whatever the umask and the clock.
  find "$stage" -type d -exec chmod 755 {} +
  find "$stage" -type f -exec chmod 644 {} +
  chmod 755 "$stage/Citrelle/citrelle.exe"
  find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  listed=$(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  if [[ $listed != "$(printf '%s\n' "${files[@]}" | LC_ALL=C sort)" ]]; then
    printf 'the release files of %s are:\n%s\nnot:\n%s\n' "$platform" "$listed" "${files[*]}" >&2
    exit 1
  fi
  (cd "$stage" && cmake -E tar cf "$dist/$name" --format=zip -- "${files[@]}")
  zip=$dist/$name
  if [[ $(unzip -Z1 "$zip") != "$(printf '%s\n' "${files[@]}")" ]]; then
    printf '%s holds:\n%s\n' "$name" "$(unzip -Z1 "$zip")" >&2
    status=1
  fi
  exe=$stage/Citrelle/citrelle.exe

  size=$(stat -c %s "$exe")
  verdict=ok
  if ((size > budget)); then
    verdict=FAIL
    status=1
  fi
  printf '%s: %s bytes; citrelle.exe %s bytes of %s (%d%%) %s\n' "$name" "$(stat -c %s "$zip")" "$size" "$budget" \
    $((size * 100 / budget)) "$verdict"

  prefix=x86_64-w64-mingw32
  [[ $platform == win32 ]] && prefix=i686-w64-mingw32
  dlls=$("$prefix-objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | LC_ALL=C sort -u)
  foreign=$(grep -Ev "$system_dlls" <<<"$dlls" || true)
  printf '  imports: %s\n' "$(tr '\n' ' ' <<<"$dlls")"
  if [[ -n $foreign ]]; then
    printf '  imports DLLs Windows does not have: %s FAIL\n' "$(tr '\n' ' ' <<<"$foreign")"
    status=1
  fi
done

(cd "$dist" && sha256sum citrelle-*.zip >SHA256SUMS && cat SHA256SUMS)
exit $status
