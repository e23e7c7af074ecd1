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

# deb-src entries for the suites the machine already uses.
src_list=/etc/apt/sources.list.d/qz-debian-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | as_root tee "$src_list" >/dev/null
  as_root apt-get update -qq
fi
qz_install_packages build-essential pkg-config dpkg-dev xz-utils

work="$qz_cache_dir/src"
rm -rf "$work"; mkdir -p "$work"; cd "$work"

# Newest source version first; the security mirror does not always carry the
# source of its newest binary, so fall back to older ones.
mapfile -t versions < <(apt-cache showsrc php8.2 | sed -n 's/^Version: //p' | sort -Vru)
got=
for v in "${versions[@]}"; do
  if apt-get source -qq --download-only "php8.2=$v" >/dev/null 2>&1; then got=$v; break; fi
  echo "zts php: source of php8.2 $v not on the mirror, trying an older one"
done
[ -n "$got" ] || { echo "zts php: no php8.2 source package could be fetched" >&2; exit 1; }
dpkg-source -x --skip-debianization "$(ls php8.2_*.dsc | head -1)" php-src >/dev/null
cd php-src

./configure --prefix="$prefix" --disable-all --enable-zts --enable-debug \
  --enable-embed=shared --enable-cli --disable-cgi --disable-phpdbg \
  --without-pcre-jit --enable-tokenizer --with-gettext --enable-session >/dev/null
make -j"$qz_jobs" >/dev/null
rm -rf "$prefix"
make install >/dev/null
printf 'php8.2 %s zts debug\nrecipe: %s\n' "$got" "$recipe" > "$stamp"
rm -rf "$work"
echo "zts php: installed $got into $prefix"
