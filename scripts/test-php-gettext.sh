#!/usr/bin/env bash
# PHP's own gettext tests (ext/gettext/tests of Debian's php8.2 source
# package) against the module built in build/ (Debian's PHP, NTS): every
# test that passes with PHP's gettext extension must pass with the module
# serving the functions (qzgettext.gettextFunctions), with that extension
# loaded and without it. The tests are kept in the per-machine cache.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$qz_root"

tests="$qz_cache_dir/php-gettext-tests"
if [ ! -f "$tests/.complete" ]; then
  work="$qz_cache_dir/src-gettext-tests"
  rm -rf "$work" "$tests"; mkdir -p "$work"; cd "$work"
  qz_fetch_php_source
  mkdir -p "$tests"
  cp -a php-src/ext/gettext/tests/. "$tests/"
  echo "php8.2 $qz_php_source_version" > "$tests/.complete"
  cd "$qz_root"; rm -rf "$work"
fi

module="$qz_root/build/extension/qzgettext.so"
[ -f "$module" ] || { echo "php gettext tests: build the module first (scripts/build.sh)" >&2; exit 1; }
cmake -DPHP="$(php-config --php-binary)" \
  -DRUN_TESTS="$(php-config --extension-dir)/build/run-tests.php" \
  -DMODULE="$module" -DGETTEXT_TESTS="$tests" -DWORK="$qz_root/build/php-gettext-tests" \
  -P extension/tests/php_gettext_tests.cmake
