#!/usr/bin/env bash
# Cross-builds the Windows code with mingw-w64 (preset "mingw": foldhashgen.exe,
# the extension's core and platform layer with their tests) and runs the
# tests under wine: the same golden files and unit-test tables as the Linux
# build. The PHP glue needs a Windows PHP engine library and is not built here.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$qz_root"
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || [ ! -x /usr/lib/wine/wine64 ]; then
  echo "windows: SKIPPED, needs g++-mingw-w64-x86-64-posix and wine64"
  exit 0
fi
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j"$qz_jobs"

# Wine's server is kept running until the tests end, and the prefix with
# wine's own background processes is set up before them: a program started
# while wine was still setting up a new prefix, or while the server was
# shutting down after the previous test, now and then ended with exit code
# 1 and no output at all. Those background processes stay as long as the
# server; started from a test they would hold its output pipe open and
# CTest would wait for them.
wineserver() { WINEPREFIX="$qz_wine_prefix" /usr/lib/wine/wineserver64 "$@" </dev/null >/dev/null 2>&1; }
mkdir -p "$qz_wine_prefix"
wineserver --persistent
trap 'wineserver --kill' EXIT
scripts/wine-run.sh wineboot --init </dev/null >/dev/null 2>&1
ctest --preset mingw -j"$qz_jobs"
