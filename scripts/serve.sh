#!/usr/bin/env bash
# Serves the demo, every request in the language it asks for (/?lang=de,
# /?lang=fr), from a server of its own on 127.0.0.1 (never the system's
# configuration, never port 80):
#   bash scripts/serve.sh [port]       # Apache httpd mpm_event with the thread-safe
#                                      # mod_php that scripts/build-apache-php.sh caches
#                                      # (built on first use, about fifteen minutes),
#                                      # configuration under build-apache/serve
#   bash scripts/serve.sh fpm [port]   # nginx and Debian's PHP-FPM (php8.2-fpm, 16
#                                      # workers), configuration under build-fpm/serve
#   bash scripts/serve.sh stop         # stops either
# The port defaults to QZ_PORT or 8080.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/apache-lib.sh"
. "$(dirname "$0")/fpm-lib.sh"
cd "$qz_root"

apache_work="$(qz_apache_work_dir)/serve"
fpm_work="$(qz_fpm_work_dir)/serve"
if [ "${1:-}" = stop ]; then
  qz_apache_stop "$apache_work/server" 2>/dev/null || true
  qz_fpm_stop "$fpm_work/server" 2>/dev/null || true
  echo "serve: stopped"
  exit 0
fi
mode=apache
if [ "${1:-}" = fpm ]; then
  mode=fpm
  shift
fi
port=${1:-${QZ_PORT:-8080}}

# The demo's page and catalogs in <work>.
write_demo() {
  local work=$1 po language
  rm -rf "$work"
  mkdir -p "$work/www"
  for po in examples/locale/*/demo.po; do
    language=$(basename "$(dirname "$po")")
    mkdir -p "$work/locale/$language/LC_MESSAGES"
    msgfmt -o "$work/locale/$language/LC_MESSAGES/demo.mo" "$po"
  done
  cp extension/tests/apache/demo_page.php "$work/www/index.php"
  chmod -R a+rX "$work"
}

if [ "$mode" = fpm ]; then
  qz_install_packages nginx-light php8.2-fpm php8.2-opcache php8.2-cli php8.2-dev gettext cmake build-essential
  cmake -S . -B build-apache-nts -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF \
    -DPHP_CONFIG="$(command -v php-config)" >/dev/null
  cmake --build build-apache-nts -j"$qz_jobs" --target qzgettext >/dev/null
  qz_fpm_stop "$fpm_work/server" 2>/dev/null || true
  write_demo "$fpm_work"
  qz_fpm_configure "$fpm_work/server" "$port" 16 "$fpm_work/www" \
    "extension=$qz_root/build-apache-nts/extension/qzgettext.so" \
    "zend_extension=opcache" "opcache.enable = 1"
  qz_fpm_start "$fpm_work/server"
  echo "serve: nginx and PHP-FPM $("$qz_fpm_binary" -v | sed -n '1s/^PHP \([^ ]*\).*/\1/p') (16 workers) with qzgettext, pool pid $(qz_fpm_master_pid "$fpm_work/server")"
else
  qz_install_packages apache2-bin apache2-dev gettext php8.2-cli cmake build-essential
  bash scripts/build-apache-php.sh
  cmake -S . -B build-apache -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF \
    -DPHP_CONFIG="$qz_apache_php_config" >/dev/null
  cmake --build build-apache -j"$qz_jobs" --target qzgettext >/dev/null
  qz_apache_stop "$apache_work/server" 2>/dev/null || true
  write_demo "$apache_work"
  qz_apache_configure "$apache_work/server" "$port" event "$qz_apache_prefix/apache/libphp.so" "$apache_work/www" \
    "extension=$qz_root/build-apache/extension/qzgettext.so" \
    "zend_extension=$("$qz_apache_php_config" --extension-dir)/opcache.so" "opcache.enable = 1"
  qz_apache_start "$apache_work/server"
  echo "serve: Apache mpm_event with thread-safe PHP $("$qz_apache_php_config" --version) and qzgettext, pid $(qz_apache_pid "$apache_work/server")"
fi
echo "serve: http://127.0.0.1:$port/?lang=de   http://127.0.0.1:$port/?lang=fr"
echo "serve: stop it with: bash scripts/serve.sh stop"
