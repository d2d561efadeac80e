#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and starts it. With no keyboard plugged in it
# runs against the built-in simulated keyboard; pass other program options to override.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=${KX_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=OFF
cmake --build "$build_dir" --target kelvaronix

if [ "$#" -eq 0 ]; then
  set -- --simulate vx20_ultra
fi
exec "$build_dir/bin/kelvaronix" "$@"
