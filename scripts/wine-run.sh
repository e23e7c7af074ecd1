#!/usr/bin/env bash
# Runs a Windows console program under wine, quietly, with the prefix in the
# Windows build folder (created on first use, about ten seconds).
. "$(dirname "$0")/lib.sh"
export WINEDEBUG=-all
export WINEPREFIX="$qz_wine_prefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
exec /usr/lib/wine/wine64 "$@"
