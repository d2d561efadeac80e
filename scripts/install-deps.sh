#!/usr/bin/env bash
# Installs every package needed to build, run and test Kelvaronix on Debian 12.
# Safe to run again: apt-get skips what is already there. Works as root; uses sudo otherwise.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-l10n-tools
  libhidapi-dev libsqlite3-dev libminizip-dev zlib1g-dev libcurl4-openssl-dev
  libudev-dev libpulse-dev libkissfft-dev libusb-1.0-0-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth pulseaudio pulseaudio-utils imagemagick fonts-noto-cjk
  desktop-file-utils appstream dpkg-dev
  dbus-daemon libglib2.0-bin
  libxcb1-dev openbox xdotool libwayland-dev libwayland-bin sway foot
)

# The lighting SDK interoperability test runs the openrgb-sdk npm package under Node.js. A
# Node.js that brings its own npm is used as it is (Debian's npm would conflict with it).
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "All dependencies are installed."
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
