#!/usr/bin/env bash
# The real threaded server: Apache httpd mpm_event with the thread-safe
# mod_php that scripts/build-apache-php.sh caches, opcache on, and the
# module built against it. wrk requests 27 language/domain pairs (synthetic
# catalogs of 1 to 6 plural forms whose languages hold msgids of their own,
# real catalogs of Debian packages) interleaved, one connection per wrk
# thread, and every body must be the answer PHP's bundled gettext gave for
# it offline (extension/tests/apache/check.lua):
#   1. the checker first shows it catches a translator that answers in the
#      wrong language: PHP's bundled gettext, in the same threads;
#   2. the module under load: no wrong body, no status but 200, no error;
#   3. the same while a catalog is replaced by rename again and again, with
#      qzgettext.checkModified=1: each body all of one version or the other;
#   4. the same through graceful restarts (SIGUSR1);
#   5. stages 2 to 4 again on the pages of PHP's bundled gettext, unchanged,
#      with qzgettext.gettextFunctions = On: the module serves gettext(),
#      setlocale() and putenv() per request, and every answer is right;
#   5. in a server of several children with the default
#      qzgettext.checkModified = 0, the live catalog replaced by rename,
#      then qzreloadcatalogs() from a request, then from a CLI script run
#      as the server's user: in the second after each, every child
#      answers, and every answer is the new version;
#   6. 30 graceful restarts of the engine and the module alone (the
#      thread-safe opcache grows the parent by itself): the parent's
#      anonymous memory stays flat;
#   7. each request's locale its own, with qzgettext.gettextFunctions: pages
#      that putenv() LC_ALL, LANG and LANGUAGE, setlocale(LC_ALL, ...) and
#      print floats and localeconv() answer in their own locale (first the
#      control: PHP's own setlocale() in the same threads must not), and no
#      child ends on a signal;
# and the error log must show no crashed child and no PHP message. The
# server listens on 127.0.0.1 only and is stopped by its pid at the end.
#
# QZ_APACHE_TRANSLATOR=gettext runs the checks of 2-4 against the pages of
# PHP's bundled gettext instead, which fail. QZ_APACHE_SECONDS sets the length
# of each load (default 10).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/apache-lib.sh"
cd "$qz_root"

translator=${QZ_APACHE_TRANSLATOR:-qz}
seconds=${QZ_APACHE_SECONDS:-10}
here=extension/tests/apache

qz_install_packages apache2-bin apache2-dev wrk curl gettext php8.2-cli binutils locales-all
bash scripts/build-apache-php.sh

echo "-- the module against $("$qz_apache_php_config" --version) ZTS"
cmake -S . -B build-apache -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF \
  -DPHP_CONFIG="$qz_apache_php_config" >/dev/null
cmake --build build-apache -j"$qz_jobs" --target qzgettext >/dev/null
module="$qz_root/build-apache/extension/qzgettext.so"
cmake -DREADELF="$(command -v readelf)" -DMODULE="$module" -P "$here/no_unique_symbols.cmake"
# For the CLI script of the reload check, as the server's user.
cmake -S . -B build-apache-nts -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF \
  -DPHP_CONFIG="$(command -v php-config)" >/dev/null
cmake --build build-apache-nts -j"$qz_jobs" --target qzgettext >/dev/null
cli_module="$qz_root/build-apache-nts/extension/qzgettext.so"

work="$(qz_apache_work_dir)/test"
site="$work/site"
server="$work/server"
gettext_flags=()
php -n -r 'exit(function_exists("gettext") ? 0 : 1);' || gettext_flags=(-d extension=gettext)
php -n "${gettext_flags[@]}" "$here/make_site.php" "$site"
php -n "$here/make_locale_pages.php" "$site"
chmod -R a+rX "$site"

# The folder the servers' children share, the server user's own (made here,
# so that the children need no right to write into the test's folder): the
# user's default one is every other server's of that user too.
cache="$work/cache"
server_user=$(id -un)
[ "$(id -u)" = 0 ] && server_user=www-data
rm -rf "$cache"
mkdir -m 0700 "$cache"
[ "$server_user" = "$(id -un)" ] || chown "$server_user:" "$cache"

port=$(qz_free_port)
url="http://127.0.0.1:$port"
start_server() {
  qz_apache_configure "$server" "$port" event "$qz_apache_prefix/apache/libphp.so" "$site/www" \
    "extension=$module" "qzgettext.checkModified = 1" "qzgettext.cacheDirectory = $cache" \
    "zend_extension=$("$qz_apache_php_config" --extension-dir)/opcache.so" "opcache.enable = 1" "$@"
  qz_apache_start "$server"
  pid=$(qz_apache_pid "$server")
  echo "-- Apache mpm_event, pid $pid, $url${1:+ ($*)}"
}
trap 'qz_apache_stop "$server"' EXIT

failures=()
fail() { echo "-- FAILED: $*"; failures+=("$*"); }

# One load of the given translator's pages ("close": a connection per
# request); sets the fields of the checker's line as variables (responses,
# wrong, status, errors, versions). Each page is requested once before, one
# at a time: the thread-safe opcache of PHP 8.2 can corrupt a script that
# several threads compile at once ("Internal error: wrong size
# calculation", then crashed children), with or without this module.
load() {
  local pages=$1 line id
  rm -f "$site"/wrong-*.txt
  for id in $(cut -d' ' -f1 "$site/expected/index.txt"); do
    curl -fsS -o /dev/null "$url/$pages/$id.php"
  done
  line=$(wrk -t8 -c8 -d"${seconds}s" --timeout 10s -s "$here/check.lua" "$url" -- "$site" "$pages" "${2:-}" | grep '^check:')
  echo "   $pages: ${line#check: }"
  eval "$(echo "${line#check: }" | tr ' ' '\n' | grep -E '^[a-z0-9_]+=[0-9,.]+$')"
}

# load with the pages and answers of another site (the locale pages).
load_site() {
  local site=$1
  shift
  load "$@"
}

# Fails the stage unless every response was right.
expect_all_right() {
  local what=$1
  if [ "$responses" -lt 100 ] || [ "$wrong" != 0 ] || [ "$status" != 0 ] || [ "$errors" != 0 ]; then
    fail "$what: $responses responses, $wrong wrong, $status not 200, $errors errors"
    cat "$site"/wrong-*.txt 2>/dev/null | head -n 20 || true
  fi
}

if [ "$translator" = qz ]; then
  # In a server of its own: PHP's gettext calls putenv() and setlocale()
  # from several threads at once, which now and then crashes a child.
  server="$work/control"
  start_server
  echo "1. the checker catches answers in the wrong language (PHP's bundled gettext, same threads)"
  load gettext
  [ "$wrong" -gt 0 ] || fail "no wrong answer found from PHP's bundled gettext in threads: the checker cannot be trusted"
  qz_apache_stop "$server"
  crashes=$(qz_apache_log_problems "$server" | grep -c 'exit signal' || true)
  [ "$crashes" = 0 ] || echo "   (PHP's gettext crashed $crashes children)"
fi
# The error log of the loads (from line <first>), before the next server.
report_log_problems() {
  local problems
  problems=$(qz_apache_log_problems "$1" "${2:-1}")
  if [ -n "$problems" ]; then
    fail "the error log of $1 reports:"
    echo "$problems" | head -n 20
  fi
}

# Stages 2 to 4 against the pages of one translator, in a server of its own
# with the given settings added.
check_pages() {
  local pages=$1
  shift
  server="$work/server-$pages"
  start_server "$@"

  echo "2. interleaved languages under load"
  load "$pages"
  expect_all_right "interleaved languages"

  echo "3. a catalog replaced by rename under load (old and new version every 1.5 s)"
  live="$site/locale/de/LC_MESSAGES/live.mo"
  (
    end=$((SECONDS + seconds))
    while [ $SECONDS -lt $end ]; do
      for version in new old; do
        cp "$site/versions/$version/de/LC_MESSAGES/live.mo" "$live.tmp"
        mv "$live.tmp" "$live"
        sleep 1.5
      done
    done
  ) &
  replacer=$!
  load "$pages"
  wait "$replacer"
  expect_all_right "replacement by rename"
  [ "${versions%,*}" -gt 0 ] && [ "${versions#*,}" -gt 0 ] || fail "replacement by rename: not both versions served ($versions)"

  # A connection per request: a graceful restart closes idle keep-alive
  # connections, and a request sent on one at that moment would be lost by
  # HTTP's own rules (a client retries it), not by the server.
  echo "4. graceful restarts under load (SIGUSR1 every 2 s, a connection per request)"
  (
    end=$((SECONDS + seconds - 2))
    while [ $SECONDS -lt $end ]; do
      sleep 2
      kill -USR1 "$pid"
    done
  ) &
  restarter=$!
  load "$pages" close
  wait "$restarter"
  expect_all_right "graceful restarts"

  qz_apache_stop "$server"
  report_log_problems "$server"
}

check_pages "$translator"
if [ "$translator" = qz ]; then
  # The bundled-gettext pages of the control above, unchanged, with the
  # module serving PHP's gettext functions, setlocale() and putenv() per
  # request: under the same load and restarts, every answer right.
  echo "5. PHP's gettext pages, unchanged, with qzgettext.gettextFunctions = On: 2 to 4 again"
  check_pages gettext "qzgettext.gettextFunctions = On"
fi

if [ "$translator" = qz ]; then
  echo "5. a reload reaches every child: the live catalog replaced by rename, qzreloadcatalogs() from a request, then from the CLI"
  server="$work/reload"
  qz_apache_configure "$server" "$port" event "$qz_apache_prefix/apache/libphp.so" "$site/www" \
    "extension=$module" "qzgettext.cacheDirectory = $cache" \
    "zend_extension=$("$qz_apache_php_config" --extension-dir)/opcache.so" "opcache.enable = 1"
  qz_apache_start "$server"
  curl -fsS -o /dev/null "$url/qz/worker.php"
  children=$(pgrep -P "$(qz_apache_pid "$server")" | wc -l)
  echo "   $children children"
  deploy() {  # version (old|new): written beside, renamed over
    cp "$site/versions/$1/de/LC_MESSAGES/live.mo" "$live.tmp"
    mv "$live.tmp" "$live"
  }
  # Every child answered in the probe, each with the version wanted.
  probe() {  # what, version wanted, version unwanted
    local line responses processes old new other status errors
    line=$(qz_probe_processes "$url")
    echo "   $line"
    eval "$(echo "$line" | tr ' ' '\n' | grep -E '^[a-z]+=[0-9]+$')"
    if [ "$children" -lt 2 ] || [ "$processes" != "$children" ] || [ "${!2}" != "$responses" ] ||
      [ "${!3}" != 0 ] || [ "$other" != 0 ] || [ "$status" != 0 ] || [ "$errors" != 0 ]; then
      fail "$1: $processes of $children children answered; $responses responses, $old old, $new new, $other other, $status not 200, $errors errors"
    fi
  }
  deploy old
  probe "before the deploy" old new
  deploy new
  probe "replaced, not reloaded (checkModified = 0)" old new
  curl -fsS -o /dev/null "$url/qz/reload.php"
  probe "the second after qzreloadcatalogs() in a request" new old
  deploy old
  # Debian's PHP with the module built for it: the cached engine is in
  # root's home, which the server's user cannot enter. The generation file
  # is the same for every build.
  if [ "$server_user" = "$(id -un)" ]; then as_user=(); else as_user=(runuser -u "$server_user" --); fi
  "${as_user[@]}" php -n -d "extension=$cli_module" -d "qzgettext.cacheDirectory=$cache" \
    -r 'qzreloadcatalogs();'
  probe "the second after qzreloadcatalogs() from the CLI" old new
  qz_apache_stop "$server"
  report_log_problems "$server"
fi

# Opcache is left out here: the thread-safe opcache grows the parent by
# itself at every graceful restart, with or without this module.
echo "6. the parent's anonymous memory over 30 graceful restarts (the engine and the module, no opcache)"
server="$work/restarts"
qz_apache_configure "$server" "$port" event "$qz_apache_prefix/apache/libphp.so" "$site/www" "extension=$module" \
  "qzgettext.cacheDirectory = $cache"
qz_apache_start "$server"
pid=$(qz_apache_pid "$server")
anon_kib() { awk '/^RssAnon:/ { print $2 }' "/proc/$pid/status"; }
restarts() { grep -c 'resuming normal operations' "$server/logs/error.log" || true; }
restart_once() {
  local before i
  before=$(restarts)
  kill -USR1 "$pid"
  for ((i = 0; i < 200; i++)); do
    [ "$(restarts)" -gt "$before" ] && break
    sleep 0.05
  done
  # A request through the new generation's engine and module.
  curl -fsS -o /dev/null "$url/$translator/0.php"
}
memory=()
for _ in $(seq 1 30); do
  restart_once
  memory+=("$(anon_kib)")
done
echo "   RssAnon (KiB) after each restart: ${memory[*]}"
growth=$((memory[29] - memory[4]))
echo "   growth from the 5th to the 30th restart: $growth KiB"
# A module glibc could not unload kept the engine too: 15 to 30 KiB more per
# restart (375 to 750 KiB over these 25). What is left is the allocator's.
[ "$growth" -le 64 ] || fail "the parent's anonymous memory grew by $growth KiB over 25 graceful restarts"
qz_apache_stop "$server"
report_log_problems "$server"

echo "7. each request's locale its own: putenv(), setlocale(LC_ALL, ...), printf('%.2f'), localeconv()"
locale_server() {
  server=$1
  shift
  qz_apache_configure "$server" "$port" event "$qz_apache_prefix/apache/libphp.so" "$site/www" \
    "extension=$module" "zend_extension=$("$qz_apache_php_config" --extension-dir)/opcache.so" \
    "opcache.enable = 1" "$@"
  qz_apache_start "$server"
  pid=$(qz_apache_pid "$server")
}
locale_server "$work/locales-control"
load_site "$site/locale-pages" locales
echo "   (the control, PHP's own setlocale(): $wrong wrong)"
[ "$wrong" -gt 0 ] || fail "no wrong answer from PHP's own setlocale() in threads: the locale check cannot be trusted"
qz_apache_stop "$server"
crashes=$(qz_apache_log_problems "$server" | grep -c 'exit signal' || true)
[ "$crashes" = 0 ] || echo "   (PHP's own putenv() and setlocale() crashed $crashes children)"
locale_server "$work/locales" "qzgettext.gettextFunctions = 1"
load_site "$site/locale-pages" locales
expect_all_right "each request's locale"
qz_apache_stop "$server"
report_log_problems "$server"

trap - EXIT
if [ ${#failures[@]} -ne 0 ]; then
  echo "apache: FAILED (${#failures[@]}): ${failures[*]}"
  exit 1
fi
echo "apache: all checks passed"
