#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Citrelle.
# Quiet, and only when something is missing.
#   tools/install-deps.sh          everything
#   tools/install-deps.sh native   what the native build and its tests need
#   tools/install-deps.sh rest     everything else: the test script installs it beside
#                                  the native build, which needs none of it
set -euo pipefail

native_packages=(
  cmake make g++ pkg-config
  googletest
  libcpp-httplib-dev libssl-dev openssl  # the local site's TLS listener and its test certificate
)
rest_packages=(
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-x86-64
  wine64 xvfb x11-apps imagemagick fonts-wine fonts-liberation
  openbox x11-utils  # the virtual display's window manager, and xprop to see it is up
  time  # GNU time: the launch benchmark's peak memory
  chromium  # renders an exported page in a test
  bsdextrautils e2fsprogs  # column and chattr: the durability run's tables and read-only folder
  unzip  # the release zips: checking them, the smoke run
  clang-14 libclang-rt-14-dev  # the fuzz targets: libFuzzer and the sanitizers
)
case ${1:-all} in
  native) packages=("${native_packages[@]}") ;;
  rest) packages=("${rest_packages[@]}") ;;
  all) packages=("${native_packages[@]}" "${rest_packages[@]}") ;;
  *) echo "usage: tools/install-deps.sh [native|rest]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# The package lists once: the second part of a split install finds them fresh.
if [[ -z $(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -mmin -60 -print -quit 2>/dev/null) ]]; then
  "${sudo_cmd[@]}" apt-get update -qq
fi
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
