#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Citrelle.
# Quiet, and only when something is missing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  googletest
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-x86-64
  wine64 xvfb x11-apps imagemagick fonts-wine fonts-liberation
  openbox x11-utils  # the virtual display's window manager, and xprop to see it is up
  time  # GNU time: the launch benchmark's peak memory
  libcpp-httplib-dev libssl-dev openssl  # the local site's TLS listener and its test certificate
  chromium  # renders an exported page in a test
  bsdextrautils e2fsprogs  # column and chattr: the durability run's tables and read-only folder
  unzip  # the release zips: checking them, the smoke run
  clang-14 libclang-rt-14-dev  # the fuzz targets: libFuzzer and the sanitizers
)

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
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
