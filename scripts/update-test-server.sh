#!/usr/bin/env bash
# A local update server with a signed newer firmware for the simulated keyboards, to try the
# updates by hand. Usage: scripts/update-test-server.sh [build folder] [port]
# Then start the program as it prints; stop the server with Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
port=${2:-8765}
cmake --build "$build" --target kx_make_update_tree kelvaronix >/dev/null
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
key=$("$build/tests/kx_make_update_tree" "$tree")
echo "Update server on http://127.0.0.1:$port/ (files in $tree). Start the program with:"
echo "  KX_UPDATE_SERVER=http://127.0.0.1:$port/ KX_UPDATE_KEY=$key $build/bin/kelvaronix --simulate vx20_ultra"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$tree"
