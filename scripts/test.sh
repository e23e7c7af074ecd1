#!/usr/bin/env bash
# Every test of the repository. QZ_QUICK=1 skips the stages that need the
# thread-safe PHP engine (built once per machine, several minutes).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

echo "== build and test against Debian's PHP (NTS)"
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"

if [ "${QZ_QUICK:-0}" = 1 ]; then
  echo "== QZ_QUICK=1: skipping the thread-safe PHP stages"
else
  echo "== build and test against a thread-safe PHP (ZTS)"
  bash scripts/build-zts-php.sh
  zts_config="${QZ_CACHE_DIR:-$HOME/.cache/qzgettext}/php-zts/bin/php-config"
  cmake -S . -B build-zts -DCMAKE_BUILD_TYPE=Release -DPHP_CONFIG="$zts_config" >/dev/null
  cmake --build build-zts -j"$(nproc)"
  ctest --test-dir build-zts --output-on-failure -j"$(nproc)" -R 'qzgettext_'
fi
echo "== all tests passed"
