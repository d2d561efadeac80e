#!/usr/bin/env bash
# What the program holds in memory with the simulated keyboard plugged in: starts it under a
# virtual display, lets it settle and reports its resident memory (RSS) split into the C heap,
# other anonymous memory, shared libraries, fonts and the window's shared-memory picture; then
# clicks through every page tab and reports again. The floor is a bare Qt widget window of the
# same size (kx_bare_window), shown on the same display in the same run; each figure of the
# program is also given as a multiple of it.
#
# Usage: bench/app/memory.sh
# Environment: KX_BUILD_DIR (default build-rel; a release-type build), KX_MEMORY_SETTLE_S
#   (default 8), KX_MEMORY_STEP_S (seconds on each page, default 2). Needs Xvfb, xdotool, python3.
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${KX_BUILD_DIR:-build-rel}
program=$(realpath "$build_dir/bin/kelvaronix")
bare=$(realpath "$build_dir/bin/kx_bare_window")
settle=${KX_MEMORY_SETTLE_S:-8}
step=${KX_MEMORY_STEP_S:-2}
[ -x "$program" ] || { echo "no program at $program: build the kelvaronix target first" >&2; exit 1; }
[ -x "$bare" ] || { echo "no floor at $bare: build the kx_bare_window target first" >&2; exit 1; }
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

pids=()
home=$(mktemp -d)
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/runtime" "$home/config" && chmod 700 "$home/runtime"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$home/display" >/dev/null 2>&1 &
pids=($!)
for _ in $(seq 100); do
  [ -s "$home/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n 1 "$home/display")"

# Starts a program with the bench's own home, settings and runtime folders; its PID is in $!.
start_in_home() {
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
    TMPDIR="$home" "$@" >/dev/null 2>&1 &
}

# Resident memory of a process, split by where it lies. With the label "-" only the total in kB;
# otherwise one line of the report: total, its multiple of the floor (when given) and the split.
report() {
  python3 - "$1" "$2" "${3:-0}" <<'PY'
import collections, sys
label, pid, floor = sys.argv[1], sys.argv[2], int(sys.argv[3])
where, rss = None, collections.Counter()
for line in open(f"/proc/{pid}/smaps"):
    fields = line.split()
    if not fields[0].endswith(":"):
        where = fields[5] if len(fields) > 5 else "[anon]"
    elif fields[0] == "Rss:":
        rss[where] += int(fields[1])
total = sum(rss.values())
if label == "-":
    print(total)
    sys.exit()
libs = sum(kb for name, kb in rss.items() if ".so" in name)
fonts = sum(kb for name, kb in rss.items() if name.startswith("/usr/share/fonts/"))
mb = lambda kb: kb / 1024
ratio = f"  {total / floor:.2f} x floor" if floor > 0 else ""
print(f"{label:<20} RSS {mb(total):5.1f} MB{ratio}  (heap {mb(rss['[heap]']):.1f}, anonymous {mb(rss['[anon]']):.1f}, "
      f"libraries {mb(libs):.1f}, fonts {mb(fonts):.1f}, window picture {mb(rss['/memfd:xorg']):.1f})")
PY
}

# The floor: the bare window, shown and settled, then closed before the program starts.
start_in_home "$bare"
floor_pid=$!
pids+=("$floor_pid")
sleep 3
kill -0 "$floor_pid" 2>/dev/null || { echo "the bare window ended early" >&2; exit 1; }
floor_kb=$(report - "$floor_pid")
report "floor (bare window)" "$floor_pid"
kill "$floor_pid"

start_in_home "$program" --simulate vx20_ultra
app=$!
pids+=("$app")
sleep "$settle"
kill -0 "$app" 2>/dev/null || { echo "the program ended early" >&2; exit 1; }

report "after start" "$app" "$floor_kb"
# The page tabs sit in a row 56 px high at (24, 72) of the 1600 px window, six of them.
window=$(xdotool search --pid "$app" --onlyvisible 2>/dev/null | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
for tab in 1 2 3 4 5 0; do
  xdotool mousemove $((X + 24 + 1552 * (2 * tab + 1) / 12)) $((Y + 100)) click 1
  sleep "$step"
done
sleep 1
report "after every page" "$app" "$floor_kb"
