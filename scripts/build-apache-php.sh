#!/usr/bin/env bash
# Builds a thread-safe release PHP 8.2 with Apache's module SAPI (libphp.so
# for mpm_event or mpm_worker), opcache, gettext and session, from Debian's
# php8.2 source package, into a per-machine cache, and reuses it when it is
# already there. Also unpacks Debian's non-thread-safe Apache module
# (libapache2-mod-php8.2) beside it for the prefork benchmark, without
# installing it: its install script would switch the system's Apache to
# prefork. Nothing is written into the system's Apache folders.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

prefix="$qz_apache_prefix"
stamp="$prefix/.complete"
# What the build below makes; a cache built otherwise is built again.
# Zend signals off, as in the thread-safe images of PHP's official
# containers: with them, a request's signal handlers replace the Apache
# child's, and the SIGTERM with which an mpm_event child wakes its own main
# thread at a graceful restart kills it, and the requests its other threads
# are serving.
recipe="zts release apxs2 cli opcache gettext session no-zend-signals; debian nts mod_php"

# One build at a time: a second caller waits, then finds the first's result.
mkdir -p "$qz_cache_dir"
exec 9>"$qz_cache_dir/.php-zts-apache.lock"
flock 9

if [ -f "$stamp" ] && [ -x "$qz_apache_php_config" ] && grep -qx "recipe: $recipe" "$stamp"; then
  echo "apache php: using $prefix ($(head -n 1 "$stamp"))"
  exit 0
fi

qz_install_packages build-essential pkg-config dpkg-dev xz-utils apache2-bin apache2-dev

work="$qz_cache_dir/src-apache"
rm -rf "$work"; mkdir -p "$work"; cd "$work"
qz_fetch_php_source
got=$qz_php_source_version
cd php-src

echo "apache php: building php8.2 $got (release, Apache module SAPI) into $prefix, about fifteen minutes"
qz_run_logged "apache php: configure" "$work/configure.log" \
  ./configure --prefix="$prefix" --disable-all --enable-zts \
  --with-apxs2=/usr/bin/apxs2 --enable-cli --disable-cgi --disable-phpdbg \
  --enable-opcache --with-gettext --enable-session --disable-zend-signals
qz_run_logged "apache php: make" "$work/make.log" make -j"$qz_jobs"
rm -rf "$prefix"
# `make install` would run apxs -i -a, which writes into the system's Apache
# module folder and configuration: the module is copied by hand instead.
qz_run_logged "apache php: install" "$work/install.log" \
  make install-cli install-build install-headers install-programs install-modules
mkdir -p "$prefix/apache"
cp libs/libphp.so "$prefix/apache/libphp.so"

# Debian's own NTS module of the same PHP branch, for prefork.
cd "$work"
apt-get download -qq -o APT::Sandbox::User=root libapache2-mod-php8.2 >/dev/null
dpkg-deb -x libapache2-mod-php8.2_*.deb debian-nts
cp debian-nts/usr/lib/apache2/modules/libphp8.2.so "$prefix/apache/libphp-debian-nts.so"
nts_version=$(dpkg-deb -f libapache2-mod-php8.2_*.deb Version)

printf 'php8.2 %s zts release apxs2, debian nts mod_php %s\nrecipe: %s\n' "$got" "$nts_version" "$recipe" > "$stamp"
cd /
rm -rf "$work"
echo "apache php: installed $got into $prefix"
