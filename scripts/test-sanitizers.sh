#!/usr/bin/env bash
# Builds the host-independent code with clang's sanitizers, each set in its
# own build folder (presets "asan" and "tsan"), and runs its test programs
# there: AddressSanitizer with UndefinedBehaviorSanitizer for every unit test
# and for the generator's golden files (the sanitized foldhashgen, through
# CTest), ThreadSanitizer for the multi-threaded stress test. Any report
# fails the run. Skips when clang is not installed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$qz_root"

# One line per configure preset: the test programs (CMake targets) to build
# there and run | "ctest" when its test preset (whole programs through
# CTest) runs too. The build folder is build-<preset>, programs in its bin/.
suites=(
  "asan|qzcore_tests qzplatform_tests qzcore_stress_tests foldhashgen_tests|ctest"
  "tsan|qzcore_stress_tests|"
)

qz_clang_links sanitizers "-fsanitize=address,undefined" <<<'int main() { return 0; }' || exit 0

# allocator_may_return_null: a refused allocation comes back as null, as
# from the C library, so the tests of out-of-memory paths (under a lowered
# address-space limit) reach them instead of stopping in the sanitizer.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

failed=()
for suite in "${suites[@]}"; do
  IFS='|' read -r preset targets ctest <<<"$suite"
  folder="build-$preset"
  echo "== $folder (preset $preset): $targets"
  cmake --preset "$preset" >/dev/null
  # shellcheck disable=SC2086
  cmake --build --preset "$preset" -j"$qz_jobs" --target $targets >/dev/null
  for target in $targets; do
    if "$folder/bin/$target" --gtest_brief=1; then
      echo "-- $folder/$target: passed"
    else
      echo "-- $folder/$target: FAILED"
      failed+=("$folder/$target")
    fi
  done
  if [ -n "$ctest" ]; then
    if ctest --preset "$preset" -j"$qz_jobs" >"$folder/ctest.log" 2>&1; then
      echo "-- ctest --preset $preset: $(grep -E 'tests passed' "$folder/ctest.log" | tail -1)"
    else
      echo "-- ctest --preset $preset: FAILED, see $folder/ctest.log"
      grep -E 'Failed|FAIL |ERROR|runtime error' "$folder/ctest.log" | head -8 || true
      failed+=("$folder/ctest")
    fi
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "sanitizers: FAILED: ${failed[*]}"
  exit 1
fi
echo "sanitizers: all passed"
