#!/usr/bin/env bash
# Runs a Windows console program under wine with a private prefix, quietly.
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-${QZ_WINEPREFIX:-$HOME/.cache/qzgettext/wineprefix}}
export WINEDLLOVERRIDES="mscoree,mshtml="
exec /usr/lib/wine/wine64 "$@"
