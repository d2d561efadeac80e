#!/usr/bin/env bash
# Builds the lighting SDK server's packet fuzzer with clang in a build folder of its own and runs
# it for a bounded time (KX_FUZZ_SECONDS, 60 by default). Exits non-zero when the fuzzer finds a
# crash, a leak or a broken rule; the input that did it is left in the folder's artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=1

# Undefined behaviour stops the run like a crash does.
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

fuzz_dir=${KX_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${KX_FUZZ_SECONDS:-60}

CC=clang CXX=clang++ cmake -S . -B "$fuzz_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_BUILD_FUZZ=ON \
  -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=OFF >/dev/null
cmake --build "$fuzz_dir" --target orgb_packet_fuzzer

# The corpus grows from run to run in the build folder; no seeds are needed (the header is 16
# bytes). -jobs stays at one: the tests have just had both cores.
mkdir -p "$fuzz_dir/orgb-corpus" "$fuzz_dir/artifacts"
"$fuzz_dir/bin/orgb_packet_fuzzer" "$fuzz_dir/orgb-corpus" \
  -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$fuzz_dir/artifacts/" -print_final_stats=1 2>&1 | tail -n 25
exit "${PIPESTATUS[0]}"
