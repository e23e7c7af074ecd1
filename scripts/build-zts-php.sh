#!/usr/bin/env bash
# Builds a thread-safe PHP 8.2 (CLI + embed SAPI, debug engine so request-memory
# leaks are reported) from Debian's php8.2 source package into a per-machine
# cache, and reuses it when it is already there. Nothing is fetched from
# anywhere but Debian's mirrors.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

prefix="$qz_zts_prefix"
stamp="$prefix/.complete"
# What the build below makes; a cache built otherwise is built again.
# gettext: the tests compare the module with PHP's own gettext(); session: a
# test runs script code at the session module's request end, after the
# module's own.
recipe="zts debug embed cli tokenizer gettext session"

if [ -f "$stamp" ] && [ -x "$qz_zts_php_config" ] && grep -qx "recipe: $recipe" "$stamp"; then
  echo "zts php: using $prefix ($(head -n 1 "$stamp"))"
  exit 0
fi

qz_install_packages build-essential pkg-config dpkg-dev xz-utils

work="$qz_cache_dir/src"
rm -rf "$work"; mkdir -p "$work"; cd "$work"
qz_fetch_php_source
got=$qz_php_source_version
cd php-src

echo "zts php: building php8.2 $got (debug, embed SAPI) into $prefix, about ten minutes"
qz_run_logged "zts php: configure" "$work/configure.log" \
  ./configure --prefix="$prefix" --disable-all --enable-zts --enable-debug \
  --enable-embed=shared --enable-cli --disable-cgi --disable-phpdbg \
  --without-pcre-jit --enable-tokenizer --with-gettext --enable-session
qz_run_logged "zts php: make" "$work/make.log" make -j"$qz_jobs"
rm -rf "$prefix"
qz_run_logged "zts php: install" "$work/install.log" make install
printf 'php8.2 %s zts debug\nrecipe: %s\n' "$got" "$recipe" > "$stamp"
rm -rf "$work"
echo "zts php: installed $got into $prefix"
