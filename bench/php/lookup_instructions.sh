#!/usr/bin/env bash
# Instructions a lookup takes, counted by callgrind (repeatable where the
# clock of a shared machine is not): qzgettext hits and misses, qzngettext
# and qzpgettext, on a catalog of 20000 messages (with plural and context
# entries) made here, each as the difference of two runs of 6400 and 12800
# calls over 64 keys. Opcache on, as in the timed benchmarks.
#
#   bash bench/php/lookup_instructions.sh [module ...]
#
# Several modules (builds before and after a change) are counted side by
# side. Default: build/extension/qzgettext.so.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
php=${PHP:-php}
command -v valgrind >/dev/null || { echo "valgrind not found" >&2; exit 1; }
modules=("$@")
[ ${#modules[@]} -gt 0 ] || modules=("$root/build/extension/qzgettext.so")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/xx/LC_MESSAGES"
"$php" -n "$here/make_po.php" 20000 >"$work/bench.po"
# A few plural and context entries beside the generated ones.
for i in $(seq 1 64); do
  printf 'msgid "%d file in folder %d"\nmsgid_plural "%d files in folder %d"\nmsgstr[0] "%d Datei %d"\nmsgstr[1] "%d Dateien %d"\n\n' \
    "$i" "$i" "$i" "$i" "$i" "$i" "$i" "$i" >>"$work/bench.po"
  printf 'msgctxt "menu %d"\nmsgid "Open item %d"\nmsgstr "Eintrag %d öffnen"\n\n' "$i" "$i" "$i" >>"$work/bench.po"
done
msgfmt -o "$work/xx/LC_MESSAGES/bench.mo" "$work/bench.po"

instructions() {  # module case count
  "$php" -n -d "extension=$1" -d zend_extension=opcache.so -d opcache.enable_cli=1 \
    -r 'exit(0);' >/dev/null
  valgrind --tool=callgrind --callgrind-out-file="$work/out" -q \
    "$php" -n -d "extension=$1" -d zend_extension=opcache.so -d opcache.enable_cli=1 \
    "$here/lookup_instructions.php" "$work" bench "$2" "$3" >/dev/null
  callgrind_annotate "$work/out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

echo "| module | qzgettext hit | qzgettext miss | qzngettext | qzpgettext |"
echo "|---|---|---|---|---|"
for module in "${modules[@]}"; do
  row="| $module |"
  for case in hit miss plural context; do
    low=$(instructions "$module" "$case" 6400)
    high=$(instructions "$module" "$case" 12800)
    row="$row $(( (high - low) / 6400 )) |"
  done
  echo "$row"
done
