#!/usr/bin/env bash
# Every test of the repository. QZ_QUICK=1 skips the stages that need the
# thread-safe PHP engines (built once per machine, several minutes each),
# the Apache server and the soak among them, and shortens the fuzzing runs.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$qz_root"
bash scripts/setup.sh
quick=${QZ_QUICK:-0}

echo "== build and test against Debian's PHP (NTS), the .phpt suite under valgrind included"
bash scripts/build.sh
ctest --preset release -j"$qz_jobs"

echo "== PHP's own gettext tests, with the module serving the functions"
bash scripts/test-php-gettext.sh
echo "== the server most sites run: nginx and Debian's PHP-FPM, checked under wrk, reloads reaching every worker"
bash scripts/test-fpm.sh

if [ "$quick" = 1 ]; then
  echo "== QZ_QUICK=1: skipping the thread-safe PHP stages"
else
  echo "== build and test against a thread-safe PHP (ZTS): .phpt suite, parallel requests"
  bash scripts/build-zts-php.sh
  cmake --preset zts -DPHP_CONFIG="$qz_zts_php_config" >/dev/null
  cmake --build --preset zts -j"$qz_jobs"
  ctest --preset zts -j"$qz_jobs"

  echo "== the real threaded server: Apache mpm_event with a thread-safe mod_php, checked under wrk"
  bash scripts/test-apache.sh
fi

echo "== Windows build under wine"
bash scripts/test-windows.sh

echo "== sanitizer builds (ASan+UBSan, TSan)"
bash scripts/test-sanitizers.sh

echo "== fuzzing"
if [ "$quick" = 1 ]; then fuzz_seconds=${QZ_FUZZ_SECONDS:-10}; else fuzz_seconds=${QZ_FUZZ_SECONDS:-60}; fi
bash scripts/test-fuzz.sh "$fuzz_seconds"

if [ "$quick" = 1 ]; then
  echo "== QZ_QUICK=1: skipping the soak"
else
  echo "== soak: 8 request threads for 60 seconds against the thread-safe PHP"
  ctest --test-dir build-zts -L soak --output-on-failure -V
fi

echo "== all tests passed"
