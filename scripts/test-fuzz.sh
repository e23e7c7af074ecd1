#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (preset "fuzz")
# and runs them one after another, each for QZ_FUZZ_SECONDS seconds (default
# 60; a first argument overrides it), from a corpus in build-fuzz/corpus/<target> that is
# seeded anew at every run and keeps what earlier runs found. Fails when a
# target crashes; the input is saved under build-fuzz/crashes/. QZ_FUZZ_ONLY
# (target names, blank-separated) runs a subset. Skips when clang is missing.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$qz_root"

# One line per target: CMake target | seeds, either "bin:<program> <args>"
# (a program of this build, run with the corpus folder as its last argument)
# or "dir:<folder>" (files copied from the repository; instead of a folder,
# blank-separated file patterns) | further libFuzzer options, if any.
targets=(
  "qzfuzz_mo_loader|bin:qzfuzz_seeds mo"
  "qzfuzz_find_message|bin:qzfuzz_seeds find"
  "qzfuzz_catalog_image|bin:qzfuzz_image_seeds"
  "qzfuzz_locale_chain|bin:qzfuzz_seeds chain"
  "qzfuzz_utf_conversion|bin:qzfuzz_seeds utf"
  "qzfuzz_plural_rule|dir:extension/core/fuzz/plural_seeds|-dict=extension/core/fuzz/plural.dict -max_len=3000"
  "foldhashgen_fuzz_rule_pattern|dir:generator/tests/golden/*.in generator/examples/*.txt generator/fuzz/seeds/*.in|-dict=generator/fuzz/rule_names.dict"
  "foldhashgen_fuzz_whole_run|dir:generator/tests/golden/*.in generator/examples/*.txt generator/fuzz/seeds/*.in|-dict=generator/fuzz/rule_names.dict -max_len=9000"
)

qz_clang_links fuzz "-fsanitize=fuzzer,address,undefined" \
  <<<'extern "C" int LLVMFuzzerTestOneInput(const char*, long) { return 0; }' || exit 0

seconds=${1:-${QZ_FUZZ_SECONDS:-60}}
only=${QZ_FUZZ_ONLY:-}
build=build-fuzz
bin="$PWD/$build/bin"

selected=()
to_build=()
for line in "${targets[@]}"; do
  IFS='|' read -r target seeds <<<"$line"
  if [ -n "$only" ] && [[ " $only " != *" $target "* ]]; then continue; fi
  selected+=("$line")
  to_build+=("$target")
  if [[ $seeds == bin:* ]]; then
    read -r program _ <<<"${seeds#bin:}"
    to_build+=("$program")
  fi
done
[ ${#selected[@]} -ne 0 ] || { echo "fuzz: no target matches QZ_FUZZ_ONLY=$only" >&2; exit 2; }

cmake --preset fuzz >/dev/null
mapfile -t to_build < <(printf '%s\n' "${to_build[@]}" | sort -u)
cmake --build --preset fuzz -j"$qz_jobs" --target "${to_build[@]}" >/dev/null

# The catalog target writes a file per input: memory-backed storage is faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/crashes" "$build/logs"
failed=()
for line in "${selected[@]}"; do
  IFS='|' read -r target seeds options <<<"$line"
  read -r -a options <<<"$options"
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  case $seeds in
    bin:*) read -r -a seed_command <<<"${seeds#bin:}"
           "$bin/${seed_command[0]}" "${seed_command[@]:1}" "$corpus" ;;
    dir:*) if [ -d "${seeds#dir:}" ]; then cp -r "${seeds#dir:}/." "$corpus/"
           else cp ${seeds#dir:} "$corpus/"; fi ;;  # file patterns: unquoted on purpose
    "") ;;
    *) echo "fuzz: bad seed source for $target: $seeds" >&2; exit 2 ;;
  esac

  log="$build/logs/$target.log"
  echo "== $target for ${seconds}s ($(find "$corpus" -type f | wc -l) inputs in the corpus)"
  status=0
  "$bin/$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$target-" "${options[@]}" "$corpus" >"$log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$log" | tr '\n' ' ' || true
  echo
  if [ "$status" -ne 0 ]; then
    echo "-- $target: CRASH (exit $status), see $log"
    grep -E 'ERROR|property broken|runtime error|SUMMARY|Test unit written' "$log" | head -8 || true
    failed+=("$target")
  else
    echo "-- $target: no crash"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: FAILED: ${failed[*]}"
  exit 1
fi
echo "fuzz: no crash found"
