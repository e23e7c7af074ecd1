#!/usr/bin/env bash
# Builds the host-independent code with clang's sanitizers, each set in its
# own build folder, and runs its test programs there: AddressSanitizer with
# UndefinedBehaviorSanitizer for every unit test and for the generator's
# golden files (the sanitized foldhashgen, through CTest), ThreadSanitizer for
# the multi-threaded stress test. Any report fails the run. Skips when clang
# is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."

# One line per set: build folder | -fsanitize= value | test programs (CMake
# targets) to build there and run | CTest tests (a -R pattern) to run there
# too, if any. Lines naming the same folder must give the same sanitizers;
# their programs share one configuration.
suites=(
  "build-asan|address,undefined|qzcore_tests qzplatform_tests qzcore_stress_tests foldhashgen_tests|^foldhashgen\.golden\."
  "build-tsan|thread|qzcore_stress_tests"
)

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "sanitizers: SKIPPED, clang/clang++ not found (Debian: apt-get install clang libclang-rt-14-dev)"
  exit 0
fi
# clang without its sanitizer runtimes (a separate package) cannot link.
if ! echo 'int main() { return 0; }' | clang++ -x c++ -fsanitize=address,undefined -o /dev/null - >/dev/null 2>&1; then
  echo "sanitizers: SKIPPED, clang cannot link -fsanitize=address,undefined programs (Debian: apt-get install libclang-rt-14-dev)"
  exit 0
fi

jobs=${QZ_JOBS:-2}
# allocator_may_return_null: a refused allocation comes back as null, as
# from the C library, so the tests of out-of-memory paths (under a lowered
# address-space limit) reach them instead of stopping in the sanitizer.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

configure() {  # folder sanitizers
  local flags="-fsanitize=$2 -fno-sanitize-recover=all -fno-omit-frame-pointer -O1"
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$PWD/$1/bin" \
    "-DFOLDHASHGEN_PLAIN_SEARCH_OPTIONS=-fno-sanitize=all;-O2" \
    -DQZ_BUILD_PHP_MODULE=OFF -DQZ_BUILD_TESTS=ON >/dev/null
}

failed=()
for suite in "${suites[@]}"; do
  IFS='|' read -r folder sanitizers targets ctest_pattern <<<"$suite"
  echo "== $folder (-fsanitize=$sanitizers): $targets"
  configure "$folder" "$sanitizers"
  # shellcheck disable=SC2086
  cmake --build "$folder" -j"$jobs" --target $targets >/dev/null
  for target in $targets; do
    if "$folder/bin/$target" --gtest_brief=1; then
      echo "-- $folder/$target: passed"
    else
      echo "-- $folder/$target: FAILED"
      failed+=("$folder/$target")
    fi
  done
  # Whole programs of the sanitized build, run by CTest (golden files).
  if [ -n "$ctest_pattern" ]; then
    if ctest --test-dir "$folder" -R "$ctest_pattern" -j"$jobs" --output-on-failure >"$folder/ctest.log" 2>&1; then
      echo "-- $folder/ctest -R $ctest_pattern: $(grep -E 'tests passed' "$folder/ctest.log" | tail -1)"
    else
      echo "-- $folder/ctest -R $ctest_pattern: FAILED, see $folder/ctest.log"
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
