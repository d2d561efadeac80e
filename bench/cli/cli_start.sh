#!/usr/bin/env bash
# Start-to-exit time of kelvaronix-cli: "--version" (the process floor: loading, Qt, the command
# line), then "list" and "info" on the simulated keyboard. Prints the median, minimum and maximum
# of RUNS runs of each in milliseconds, and what list and info add to the floor; that should be
# no more than the waits of the keyboard's protocol itself.
# Usage: KX_BUILD_DIR=build-bench bench/cli/cli_start.sh [RUNS]
set -euo pipefail
build=${KX_BUILD_DIR:-build-bench}
runs=${1:-30}
cli=$build/bin/kelvaronix-cli
[ -x "$cli" ] || { echo "no $cli; build the kelvaronix-cli target first" >&2; exit 1; }
# The tool's settings go to a scratch folder, not the user's.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME=$scratch

# Milliseconds of one run, its output thrown away.
once() {
  local start end
  start=$(date +%s%N)
  "$cli" "$@" >/dev/null 2>&1 || { echo "failed: kelvaronix-cli $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# "median min max" in milliseconds, to a tenth.
measure() {
  once "$@" >/dev/null # warm-up
  for _ in $(seq "$runs"); do once "$@"; done | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.1f %.1f %.1f\n", v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000 }'
}

printf '%-36s %10s %10s %10s\n' command median_ms min_ms max_ms
read -r floor fmin fmax < <(measure --version)
printf '%-36s %10s %10s %10s\n' "--version" "$floor" "$fmin" "$fmax"
for command in "list" "info"; do
  read -r median min max < <(measure --simulate vx20_ultra $command)
  printf '%-36s %10s %10s %10s   (+%s over the floor)\n' "--simulate vx20_ultra $command" "$median" "$min" "$max" \
    "$(awk -v a="$median" -v b="$floor" 'BEGIN { printf "%.1f", a - b }')"
done
