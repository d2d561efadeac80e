#!/usr/bin/env bash
# Saves pictures of the home view, every page and every dialog in the three languages, taken from
# the program running under a virtual display. Usage: scripts/screenshots.sh [OUTPUT_FOLDER]
# The build folder is taken from KX_BUILD_DIR (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${KX_BUILD_DIR:-build}
out_dir=$(realpath -m "${1:-screenshots}")
program="$build_dir/bin/kelvaronix"
if [ ! -x "$program" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=OFF
  cmake --build "$build_dir" --target kelvaronix
fi

# A private home, so the pictures never touch the user's own settings, data or autostart entry.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
mkdir -p "$out_dir"

HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
  TMPDIR="$home" xvfb-run -a -s '-screen 0 1920x1080x24' \
  "$program" --screenshot-dir "$out_dir"

ls "$out_dir"
