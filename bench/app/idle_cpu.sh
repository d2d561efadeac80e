#!/usr/bin/env bash
# What the program costs while nobody uses it: starts it under a virtual display, lets it
# settle, then reports the CPU time all its threads used over a fixed span as % of one core,
# and how often its threads were switched in (wake-ups) per second.
#
# Usage: bench/app/idle_cpu.sh [CASE...]
#   cases: shown      the simulated keyboard (vx20_ultra) plugged in, window shown
#          minimised  the same, started by the session as "start minimised" (no tray host:
#                     the window waits minimised; with no window manager the server keeps
#                     it drawn, but the program sees itself minimised)
#          tray       the same with a tray host (needs `trayer`): the window hides in the tray
#          none       no keyboard at all (the real HID side, nothing plugged)
#   default: shown minimised none, and tray when trayer is installed.
# Environment: KX_BUILD_DIR (default build-idle), KX_IDLE_SPAN_S (default 20),
#   KX_IDLE_SETTLE_S (default 8).
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${KX_BUILD_DIR:-build-idle}
program=$(realpath "$build_dir/bin/kelvaronix")
span=${KX_IDLE_SPAN_S:-20}
settle=${KX_IDLE_SETTLE_S:-8}
product=Kelvaronix

if [ ! -x "$program" ]; then
  echo "no program at $program: build the kelvaronix target first" >&2
  exit 1
fi
command -v Xvfb >/dev/null || { echo "Xvfb is needed (apt-get install xvfb)" >&2; exit 1; }

cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  cases=(shown minimised none)
  command -v trayer >/dev/null && cases+=(tray)
fi

# Nanoseconds on the CPU of every thread of the process (threads that ended are not counted).
cpu_ns() {
  local total=0 task run
  for task in /proc/"$1"/task/*; do
    read -r run _ < "$task/schedstat" 2>/dev/null || continue
    total=$((total + run))
  done
  echo "$total"
}

# Context switches of every thread: each one is a wake-up of that thread.
switches() {
  local total=0 task n
  for task in /proc/"$1"/task/*; do
    n=$(awk '/ctxt_switches/ { s += $2 } END { print s + 0 }' "$task/status" 2>/dev/null || echo 0)
    total=$((total + n))
  done
  echo "$total"
}

pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  if [ -n "${home:-}" ]; then
    rm -rf "$home"
  fi
}
trap cleanup EXIT

printf '%-10s %8s %10s %8s\n' case "cpu %" "wakeups/s" threads
for what in "${cases[@]}"; do
  home=$(mktemp -d)
  mkdir -p "$home/runtime" "$home/config/autostart" && chmod 700 "$home/runtime"
  args=()
  case "$what" in
    shown) args=(--simulate vx20_ultra) ;;
    none) args=() ;;
    minimised | tray)
      # The session's "start minimised": an autostart entry, the setting, and the switch.
      printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s -autorun\n' "$product" "$program" \
        > "$home/config/autostart/$product.desktop"
      printf '[%s]\nautorun_minimize=1\n' "$product" > "$home/config/$product.ini"
      args=(--simulate vx20_ultra -autorun)
      ;;
    *) echo "unknown case $what" >&2; exit 1 ;;
  esac

  # A display of its own for each case, its number chosen by the server.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$home/display" >/dev/null 2>&1 &
  pids=($!)
  for _ in $(seq 100); do
    [ -s "$home/display" ] && break
    sleep 0.1
  done
  display=$(head -n 1 "$home/display")
  [ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  if [ "$what" = tray ]; then
    command -v trayer >/dev/null || { echo "the tray case needs trayer" >&2; exit 1; }
    DISPLAY=":$display" trayer >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
  fi
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
    TMPDIR="$home" DISPLAY=":$display" "$program" "${args[@]}" >/dev/null 2>&1 &
  app=$!
  pids+=("$app")

  sleep "$settle"
  kill -0 "$app" 2>/dev/null || { echo "the program ended early ($what)" >&2; exit 1; }
  cpu0=$(cpu_ns "$app")
  sw0=$(switches "$app")
  sleep "$span"
  cpu1=$(cpu_ns "$app")
  sw1=$(switches "$app")
  threads=$(ls /proc/"$app"/task | wc -l)

  awk -v c="$what" -v ns=$((cpu1 - cpu0)) -v sw=$((sw1 - sw0)) -v s="$span" -v t="$threads" \
    'BEGIN { printf "%-10s %8.3f %10.1f %8d\n", c, ns / (s * 1e9) * 100, sw / s, t }'

  cleanup
  pids=()
  home=
done
