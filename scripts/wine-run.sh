#!/usr/bin/env bash
# Runs a Windows console program under wine, quietly, with the prefix in the
# Windows build folder (created on first use, about ten seconds).
#
# Now and then wine does not start the program at all: it ends at once with
# exit code 1 and no output. Every program the tests run writes something
# before it exits with 1, so that case, and only that, is run again (twice
# at most). The output is held until the program ends, so that a failed
# start leaves nothing behind, and then passed on byte for byte. Each retry
# is noted in wine-retries.log beside the prefix.
. "$(dirname "$0")/lib.sh"
export WINEDEBUG=-all
export WINEPREFIX="$qz_wine_prefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
  code=0
  /usr/lib/wine/wine64 "$@" >"$out" 2>"$err" || code=$?
  if [ "$code" -ne 1 ] || [ -s "$out" ] || [ -s "$err" ]; then break; fi
  echo "wine-run.sh: $1 ended with exit code 1 and no output (attempt $attempt)" >>"$(dirname "$qz_wine_prefix")/wine-retries.log" || true
done
cat "$out"
cat "$err" >&2
exit "$code"
