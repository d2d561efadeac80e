#!/usr/bin/env bash
# Runs kx_follow_apps_bench under an X server and a window manager of its own (Xvfb, openbox).
# Environment: KX_BUILD_DIR (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${KX_BUILD_DIR:-build-bench}
bench=$(realpath "$build_dir/bin/kx_follow_apps_bench" 2>/dev/null || true)
if [ ! -x "$bench" ]; then
  echo "no bench at $build_dir/bin/kx_follow_apps_bench: build the kx_follow_apps_bench target first" >&2
  exit 1
fi
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
pids+=($!)
read -r display <&3
export DISPLAY=":$display"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1
unset WAYLAND_DISPLAY
"$bench"
