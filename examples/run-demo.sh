#!/usr/bin/env bash
# Compiles the demo catalogs with msgfmt into a temporary folder and runs
# the demo with the module built in build/ (or the one given as $1), then
# the listing of a folder with non-ASCII names.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
module="${1:-$here/../build/extension/qzgettext.so}"
php="${PHP:-php}"

catalogs="$(mktemp -d)"
trap 'rm -rf "$catalogs"' EXIT
for po in "$here"/locale/*/*.po; do
  language="$(basename "$(dirname "$po")")"
  mkdir -p "$catalogs/$language/LC_MESSAGES"
  msgfmt -o "$catalogs/$language/LC_MESSAGES/$(basename "$po" .po).mo" "$po"
done
"$php" -n -d "extension=$module" "$here/demo.php" "$catalogs"
"$php" -n -d "extension=$module" "$here/wide-files.php"
