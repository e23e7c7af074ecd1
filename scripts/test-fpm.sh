#!/usr/bin/env bash
# The server most PHP sites run: nginx in front of Debian's PHP-FPM
# (php8.2-fpm, a static pool of processes, opcache on), the module built
# for that PHP with its default settings (qzgettext.checkModified = 0) and
# a cache directory of the test's own. wrk requests the server test's 27
# language/domain pairs (extension/tests/apache) and every body must be the
# answer PHP's bundled gettext gave for it offline:
#   1. interleaved languages under load: no wrong body, no status but 200;
#   2. a catalog replaced by rename, then qzreloadcatalogs() from a request:
#      in the second after it, every worker of the pool answers, and every
#      answer is the new version;
#   3. the same with qzreloadcatalogs() from a CLI script run as the
#      server's user;
#   4. the pool reloaded with kill -USR2 again and again under load: no
#      wrong body, no status but 200, no error;
# and the logs must show no crashed worker and no PHP message. nginx and
# the pool listen on 127.0.0.1 and a unix socket only, with their own
# configuration under build-fpm/test, and are stopped by their pids.
#   QZ_FPM_SECONDS: the length of each load (default 5); QZ_FPM_WORKERS:
#   the pool's processes (default 4).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/apache-lib.sh"
. "$(dirname "$0")/fpm-lib.sh"
cd "$qz_root"

seconds=${QZ_FPM_SECONDS:-5}
workers=${QZ_FPM_WORKERS:-4}
here=extension/tests/apache

qz_install_packages nginx-light php8.2-fpm php8.2-opcache php8.2-cli php8.2-dev wrk curl gettext cmake build-essential

echo "-- the module against Debian's PHP $(php-config --version) NTS"
cmake -S . -B build-apache-nts -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF \
  -DPHP_CONFIG="$(command -v php-config)" >/dev/null
cmake --build build-apache-nts -j"$qz_jobs" --target qzgettext >/dev/null
module="$qz_root/build-apache-nts/extension/qzgettext.so"

work="$(qz_fpm_work_dir)/test"
site="$work/site"
server="$work/server"
cache="$work/cache"
gettext_flags=()
php -n -r 'exit(function_exists("gettext") ? 0 : 1);' || gettext_flags=(-d extension=gettext)
php -n "${gettext_flags[@]}" "$here/make_site.php" "$site"
chmod -R a+rX "$site"

# The folder the pool's processes share, the server user's own (made here
# so that the workers need no right to write into the test's folder).
server_user=$(id -un)
[ "$(id -u)" = 0 ] && server_user=www-data
rm -rf "$cache"
mkdir -m 0700 "$cache"
[ "$server_user" = "$(id -un)" ] || chown "$server_user:" "$cache"
as_server_user() { if [ "$server_user" = "$(id -un)" ]; then "$@"; else runuser -u "$server_user" -- "$@"; fi; }

port=$(qz_free_port)
url="http://127.0.0.1:$port"
qz_fpm_configure "$server" "$port" "$workers" "$site/www" \
  "extension=$module" "qzgettext.cacheDirectory = $cache" \
  "zend_extension=opcache" "opcache.enable = 1"
trap 'qz_fpm_stop "$server"' EXIT
qz_fpm_start "$server"
echo "-- nginx and PHP-FPM, pool of $workers, master $(qz_fpm_master_pid "$server"), $url"

failures=()
fail() { echo "-- FAILED: $*"; failures+=("$*"); }

# One load of the module's pages; sets the fields of the checker's line as
# variables (responses, wrong, status, errors, versions).
load() {
  local line
  rm -f "$site"/wrong-*.txt
  line=$(wrk -t8 -c8 -d"${seconds}s" --timeout 10s -s "$here/check.lua" "$url" -- "$site" qz "${1:-}" | grep '^check:')
  echo "   ${line#check: }"
  eval "$(echo "${line#check: }" | tr ' ' '\n' | grep -E '^[a-z0-9_]+=[0-9,.]+$')"
}

expect_all_right() {
  local what=$1
  if [ "$responses" -lt 100 ] || [ "$wrong" != 0 ] || [ "$status" != 0 ] || [ "$errors" != 0 ]; then
    fail "$what: $responses responses, $wrong wrong, $status not 200, $errors errors"
    cat "$site"/wrong-*.txt 2>/dev/null | head -n 20 || true
  fi
}

# Requests for one second, a connection each, so that they spread over the
# pool: sets responses, processes, old, new, other, status, errors.
probe() {
  local line
  line=$(qz_probe_processes "$url")
  echo "   $line"
  eval "$(echo "$line" | tr ' ' '\n' | grep -E '^[a-z]+=[0-9]+$')"
}

# Every worker answered in the probe, each with the version wanted.
expect_every_worker() {
  local what=$1 wanted=$2 unwanted=$3
  if [ "$processes" != "$workers" ] || [ "${!wanted}" != "$responses" ] || [ "${!unwanted}" != 0 ] ||
    [ "$other" != 0 ] || [ "$status" != 0 ] || [ "$errors" != 0 ]; then
    fail "$what: $processes of $workers workers answered; $responses responses, $old old, $new new, $other other, $status not 200, $errors errors"
  fi
}

live="$site/locale/de/LC_MESSAGES/live.mo"
deploy() {  # version (old|new): written beside, renamed over
  cp "$site/versions/$1/de/LC_MESSAGES/live.mo" "$live.tmp"
  mv "$live.tmp" "$live"
}

echo "1. interleaved languages under load"
load
expect_all_right "interleaved languages"

echo "2. the live catalog replaced by rename, then qzreloadcatalogs() from a request"
probe
expect_every_worker "before the deploy" old new
deploy new
probe
expect_every_worker "replaced, not reloaded (checkModified = 0)" old new
curl -fsS -o /dev/null "$url/qz/reload.php"
probe
expect_every_worker "the second after qzreloadcatalogs() in a request" new old

echo "3. replaced again, then qzreloadcatalogs() from a CLI script as $server_user"
deploy old
as_server_user php -n -d "extension=$module" -d "qzgettext.cacheDirectory=$cache" -r 'qzreloadcatalogs();'
probe
expect_every_worker "the second after qzreloadcatalogs() from the CLI" old new

echo "4. the pool reloaded with kill -USR2 every 1.5 s under load"
master=$(qz_fpm_master_pid "$server")
(
  end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ]; do
    sleep 1.5
    kill -USR2 "$master" || echo "   the master $master is gone"
  done
) &
reloader=$!
load
wait "$reloader"
expect_all_right "USR2 reloads"
reloads=$(grep -c 'Reloading in progress' "$server/logs/fpm.log" || true)
[ "$reloads" -gt 0 ] || fail "USR2 reloads: the pool's log shows none"
echo "   the pool reloaded $reloads times"
# The reloaded pool still shares the folder and serves every case.
probe
expect_every_worker "after the USR2 reloads" old new

trap - EXIT
qz_fpm_stop "$server"
problems=$(qz_fpm_log_problems "$server")
if [ -n "$problems" ]; then
  fail "the logs of $server report:"
  echo "$problems" | head -n 20
fi

if [ ${#failures[@]} -ne 0 ]; then
  echo "fpm: FAILED (${#failures[@]}): ${failures[*]}"
  exit 1
fi
echo "fpm: all checks passed"
