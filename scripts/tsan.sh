#!/usr/bin/env bash
# Builds the thread-heavy test programs with ThreadSanitizer in a build folder of their own and
# runs them. Exits non-zero when a test fails or ThreadSanitizer reports a race the suppressions
# in tests/tsan.supp do not cover. Needs what scripts/install-deps.sh installs. Not part of
# scripts/test.sh: ThreadSanitizer cannot share a build with AddressSanitizer, and it is slow.
#
#   bash scripts/tsan.sh [test program ...]    (default: all below; KX_TSAN_BUILD_DIR, build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."

programs=(kx_store_test device_tests device_sim_tests profiles_tests keys_tests wiring_tests)
if [ "$#" -gt 0 ]; then
  programs=("$@")
fi

build_dir=${KX_TSAN_BUILD_DIR:-build-tsan}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DKX_TSAN=ON -DKX_SANITIZE=OFF \
  -DKX_BUILD_TESTS=ON -DKX_BUILD_BENCH=OFF
cmake --build "$build_dir" --target "${programs[@]}"

export QT_QPA_PLATFORM=offscreen
# The longest access history: with the default one the window's painting pushes out the stack
# of an earlier access, and a report without it matches no suppression.
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp:halt_on_error=0:second_deadlock_stack=1:history_size=7"
log_dir=$build_dir/tsan-logs
mkdir -p "$log_dir"

# Counts the reports of a log, and of them those whose racing accesses are all made by threads
# of Qt's own pool ("Thread (pooled)"): the program runs nothing on them, so such a race is
# inside Qt, and with Qt's internal functions unnamed no suppression line can match it.
count_reports() {
  awk '
    /^WARNING: ThreadSanitizer:/ { inside = 1; accesses = 0; others = 0; delete name; delete by; next }
    inside && /^  ([Pp]revious )?([Aa]tomic )?([Rr]ead|[Ww]rite) of size .* by / {
      if ($0 ~ / by main thread/) { others++ } else if (match($0, / by thread T[0-9]+/)) {
        by[substr($0, RSTART + 11, RLENGTH - 11)] = 1
      }
      accesses++
    }
    inside && match($0, /^  Thread T[0-9]+ \047/) {
      id = substr($0, 10); sub(/ .*/, "", id)
      n = $0; sub(/^[^\047]*\047/, "", n); sub(/\047.*/, "", n); name[id] = n
    }
    inside && /^SUMMARY: ThreadSanitizer:/ {
      inside = 0; total++
      pooled = accesses > 0 && others == 0
      for (t in by) if (name[t] != "Thread (pooled)") pooled = 0
      if (pooled) qt++
    }
    END { printf "%d %d\n", total, qt }
  ' "$1"
}

failed=()
summary=()
for program in "${programs[@]}"; do
  log=$log_dir/$program.log
  echo "== $program (log: $log)"
  status=0
  "$build_dir/tests/$program" >"$log" 2>&1 || status=$?
  read -r total pooled < <(count_reports "$log")
  reports=$((total - pooled))
  # ThreadSanitizer exits with 66 when it reported anything, whatever the tests did.
  tests_ok=1
  if { [ "$status" -ne 0 ] && [ "$status" -ne 66 ]; } || grep -q '^\[  FAILED  \]' "$log" ||
     ! grep -q '^\[  PASSED  \]' "$log"; then
    tests_ok=0
  fi
  line="$program: $reports ThreadSanitizer reports"
  if [ "$pooled" -ne 0 ]; then
    line+=" ($pooled more between Qt's own pool threads, set aside)"
  fi
  if [ "$tests_ok" -eq 0 ]; then
    line+=", tests failed (exit $status)"
  fi
  summary+=("$line")
  if [ "$reports" -ne 0 ] || [ "$tests_ok" -eq 0 ]; then
    failed+=("$program")
    grep -E '^(SUMMARY: ThreadSanitizer:|\[  FAILED  \])' "$log" | sort | uniq -c || true
  fi
done

echo
printf '%s\n' "${summary[@]}"
if [ "${#failed[@]}" -ne 0 ]; then
  echo "ThreadSanitizer run failed: ${failed[*]} (logs in $log_dir)"
  exit 1
fi
echo "ThreadSanitizer run clean."
