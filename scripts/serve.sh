#!/usr/bin/env bash
# Serves the demo from a threaded server: Apache httpd mpm_event on
# 127.0.0.1 with the thread-safe mod_php that scripts/build-apache-php.sh
# caches (built on first use, about fifteen minutes) and the module built
# against it, its own ServerRoot and configuration under build-apache/serve.
# Every request picks its language: /?lang=de, /?lang=fr.
#   bash scripts/serve.sh [port]    # default 8080, or QZ_PORT
#   bash scripts/serve.sh stop
set -euo pipefail
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/apache-lib.sh"
cd "$qz_root"

work="$(qz_apache_work_dir)/serve"
if [ "${1:-}" = stop ]; then
  qz_apache_stop "$work/server"
  echo "serve: stopped"
  exit 0
fi
port=${1:-${QZ_PORT:-8080}}

qz_install_packages apache2-bin apache2-dev gettext php8.2-cli cmake build-essential
bash scripts/build-apache-php.sh
cmake -S . -B build-apache -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF \
  -DPHP_CONFIG="$qz_apache_php_config" >/dev/null
cmake --build build-apache -j"$qz_jobs" --target qzgettext >/dev/null

qz_apache_stop "$work/server" 2>/dev/null || true
rm -rf "$work"
mkdir -p "$work/www"
for po in examples/locale/*/demo.po; do
  language=$(basename "$(dirname "$po")")
  mkdir -p "$work/locale/$language/LC_MESSAGES"
  msgfmt -o "$work/locale/$language/LC_MESSAGES/demo.mo" "$po"
done
cp extension/tests/apache/demo_page.php "$work/www/index.php"
chmod -R a+rX "$work"

qz_apache_configure "$work/server" "$port" event "$qz_apache_prefix/apache/libphp.so" "$work/www" \
  "extension=$qz_root/build-apache/extension/qzgettext.so" \
  "zend_extension=$("$qz_apache_php_config" --extension-dir)/opcache.so" "opcache.enable = 1"
qz_apache_start "$work/server"
echo "serve: Apache mpm_event with thread-safe PHP $("$qz_apache_php_config" --version) and qzgettext, pid $(qz_apache_pid "$work/server")"
echo "serve: http://127.0.0.1:$port/?lang=de   http://127.0.0.1:$port/?lang=fr"
echo "serve: stop it with: bash scripts/serve.sh stop"
