#!/usr/bin/env bash
# Runs a Windows console program under wine, quietly, with the prefix in the
# Windows build folder (created on first use, about ten seconds).
here="$(cd "$(dirname "$0")/.." && pwd)"
export WINEDEBUG=-all
export WINEPREFIX="${QZ_WINEPREFIX:-$here/build-win/wineprefix}"
export WINEDLLOVERRIDES="mscoree,mshtml="
exec /usr/lib/wine/wine64 "$@"
