#!/usr/bin/env bash
# Runs whole sessions of random user operations against the simulated keyboard for as long as
# asked, checking after every step that the keyboard holds what the settings say.
# Usage: scripts/soak.sh DURATION [SEED]   (DURATION as 90s, 30m or 2h; the test build of
# scripts/test.sh is used, built first when needed). A failing sequence is shrunk and kept in
# tests/sessions/cases/found/ as a case the tests replay once it is moved beside the others.
set -euo pipefail
cd "$(dirname "$0")/.."
duration=${1:?usage: scripts/soak.sh DURATION [SEED]}
case "$duration" in
  *h) seconds=$(( ${duration%h} * 3600 )) ;;
  *m) seconds=$(( ${duration%m} * 60 )) ;;
  *s) seconds=${duration%s} ;;
  *) seconds=$duration ;;
esac
build_dir=${KX_TEST_BUILD_DIR:-build-test}
if [ ! -x "$build_dir/tests/session_tests" ]; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON -DKX_WERROR=ON \
    -DKX_BUILD_TESTS=ON -DKX_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build_dir" --target session_tests >/dev/null
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export KX_SESSION_SOAK_SECONDS=$seconds
export KX_SESSION_KEEP_DIR=$PWD/tests/sessions/cases/found
if [ $# -ge 2 ]; then export KX_SESSION_SEED=$2; fi
exec "$build_dir/tests/session_tests" --gtest_filter=WholeSessions.Soak
