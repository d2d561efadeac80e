#!/usr/bin/env bash
# Sets up a fresh machine, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Object files are cached by path relative to the checkout, so a second checkout reuses them.
export CCACHE_BASEDIR=$PWD
# Debug info would otherwise tie each object to its build folder.
export CCACHE_NOHASHDIR=1

build_dir=${KX_TEST_BUILD_DIR:-build-test}
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON -DKX_WERROR=ON \
  -DKX_BUILD_TESTS=ON -DKX_BUILD_BENCH=OFF
cmake --build "$build_dir"

# The lighting SDK server reads bytes from the network: its packet reader runs under libFuzzer
# for a minute on every run, in a clang build of its own.
bash scripts/fuzz.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
