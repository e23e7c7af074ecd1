#!/usr/bin/env bash
# Cross-builds the Windows code with mingw-w64 (foldhashgen.exe, the
# extension's core and platform layer with their tests) and runs the tests
# under wine: the same golden files and unit-test tables as the Linux build.
# The PHP glue needs a Windows PHP engine library and is not built here.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || [ ! -x /usr/lib/wine/wine64 ]; then
  echo "windows: SKIPPED, needs g++-mingw-w64-x86-64-posix and wine64"
  exit 0
fi
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-win -j"$(nproc)"

# Wine's server is kept running until the tests end, and the prefix with
# wine's own background processes is set up before them: a program started
# while wine was still setting up a new prefix, or while the server was
# shutting down after the previous test, now and then ended with exit code
# 1 and no output at all. Those background processes stay as long as the
# server; started from a test they would hold its output pipe open and
# CTest would wait for them.
export QZ_WINEPREFIX="${QZ_WINEPREFIX:-$PWD/build-win/wineprefix}"
wineserver() { WINEPREFIX="$QZ_WINEPREFIX" /usr/lib/wine/wineserver64 "$@" </dev/null >/dev/null 2>&1; }
mkdir -p "$QZ_WINEPREFIX"
wineserver --persistent
trap 'wineserver --kill' EXIT
scripts/wine-run.sh wineboot --init </dev/null >/dev/null 2>&1
ctest --test-dir build-win --output-on-failure -j"$(nproc)"
