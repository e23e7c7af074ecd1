#!/usr/bin/env bash
# The server test's page (extension/tests/apache: 27 language/domain pairs,
# about 200 lookups a request) served side by side in one run by six
# setups, each with opcache on and off:
#   threaded: Apache mpm_event + the thread-safe release PHP that
#             scripts/build-apache-php.sh caches, with qzgettext, with a
#             pure-PHP array translator, with PHP's bundled gettext;
#   prefork:  Apache mpm_prefork + Debian's non-thread-safe mod_php
#             (libapache2-mod-php8.2, unpacked by the same script) with the
#             same three translators.
# Every response is checked by the server test's checker, so wrong answers
# are counted. Each setup runs in a server of its own (started, warmed up,
# measured, stopped), the setups in turn, for several rounds. Prints a
# Markdown table: requests/s, p50 and p99 latency, wrong answers, and the
# server's memory (PSS summed over its processes), the medians of the
# rounds, with ratios to qzgettext in the same server model and opcache
# setting.
#   bash bench/apache/run.sh [--quick]
# Environment: BENCH_ROUNDS (default 3), BENCH_SECONDS (one measurement,
# default 10), BENCH_CONNECTIONS (wrk threads, one connection each, default
# 8), BENCH_MODELS ("threaded prefork" by default, or one of them),
# BENCH_OPCACHE ("on off" by default, or one of them), BENCH_TRANSLATORS
# (default "qz arrays gettext"), BENCH_QZ_INI (further php.ini lines for
# qzgettext's servers, separated by ';'), QZ_APACHE_PREFORK_PROCESSES (the
# prefork server's fixed number of processes, default 16, as the FPM
# benchmark's pool), QZ_APACHE_MODULE and QZ_APACHE_NTS_MODULE (another
# build of the module for the threaded and the prefork server, for a before
# and after).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/scripts/lib.sh"
. "$root/scripts/apache-lib.sh"
cd "$qz_root"

rounds=${BENCH_ROUNDS:-3}
seconds=${BENCH_SECONDS:-10}
connections=${BENCH_CONNECTIONS:-8}
warmup=3
read -r -a model_names <<<"${BENCH_MODELS:-threaded prefork}"
read -r -a opcache_settings <<<"${BENCH_OPCACHE:-on off}"
read -r -a translators <<<"${BENCH_TRANSLATORS:-qz arrays gettext}"
if [ "${1:-}" = --quick ]; then rounds=1; seconds=4; fi
here=extension/tests/apache

qz_install_packages apache2-bin apache2-dev wrk curl gettext php8.2-cli php8.2-dev php8.2-opcache cmake build-essential
bash scripts/build-apache-php.sh >&2

# The module for each engine.
build_module() {  # build folder, php-config
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF -DPHP_CONFIG="$2" >/dev/null
  cmake --build "$1" -j"$qz_jobs" --target qzgettext >/dev/null
}
if [[ " ${model_names[*]} " == *" threaded "* ]] && [ -z "${QZ_APACHE_MODULE:-}" ]; then
  build_module build-apache "$qz_apache_php_config"
fi
if [[ " ${model_names[*]} " == *" prefork "* ]] && [ -z "${QZ_APACHE_NTS_MODULE:-}" ]; then
  build_module build-apache-nts "$(command -v php-config)"
fi

work="$(qz_apache_work_dir)/bench"
site="$work/site"
gettext_flags=()
php -n -r 'exit(function_exists("gettext") ? 0 : 1);' || gettext_flags=(-d extension=gettext)
php -n "${gettext_flags[@]}" "$here/make_site.php" "$site" >&2
chmod -R a+rX "$site"

# model|MPM|mod_php|module|php.ini line for PHP's gettext|for opcache (the
# module is loaded for qzgettext's pages only, gettext for its own, opcache
# with opcache on).
zts_extensions=$("$qz_apache_php_config" --extension-dir)
all_models=(
  "threaded|event|$qz_apache_prefix/apache/libphp.so|${QZ_APACHE_MODULE:-$qz_root/build-apache/extension/qzgettext.so}||zend_extension=$zts_extensions/opcache.so"
  "prefork|prefork|$qz_apache_prefix/apache/libphp-debian-nts.so|${QZ_APACHE_NTS_MODULE:-$qz_root/build-apache-nts/extension/qzgettext.so}|extension=gettext|zend_extension=opcache"
)
models=()
for model_line in "${all_models[@]}"; do
  for name in "${model_names[@]}"; do
    [ "${model_line%%|*}" = "$name" ] && models+=("$model_line")
  done
done

results="$work/results.txt"
: >"$results"
measure() {  # model line, opcache (on|off), translator, round
  local model mpm libphp module ini opcache_ini server port line pss
  IFS='|' read -r model mpm libphp module ini opcache_ini <<<"$1"
  server="$work/server-$model-$2-$3"
  port=$(qz_free_port)
  local settings=()
  case $3 in
    qz)
      settings+=("extension=$module")
      local extra
      IFS=';' read -r -a extra <<<"${BENCH_QZ_INI:-}"
      [ ${#extra[@]} -eq 0 ] || settings+=("${extra[@]}")
      ;;
    gettext) [ -n "$ini" ] && settings+=("$ini") ;;
  esac
  if [ "$2" = on ]; then
    settings+=("$opcache_ini" "opcache.enable = 1" "opcache.validate_timestamps = 0")
  fi
  qz_apache_configure "$server" "$port" "$mpm" "$libphp" "$site/www" "${settings[@]}"
  qz_apache_start "$server"
  # Each page once, one at a time, before the load: the thread-safe opcache
  # of PHP 8.2 can corrupt a script that several threads compile at once
  # ("Internal error: wrong size calculation", then crashed children).
  local id
  for id in $(cut -d' ' -f1 "$site/expected/index.txt"); do
    curl -fsS -o /dev/null "http://127.0.0.1:$port/$3/$id.php"
  done
  wrk -t"$connections" -c"$connections" -d"${warmup}s" --timeout 10s -s "$here/check.lua" \
    "http://127.0.0.1:$port" -- "$site" "$3" >/dev/null
  line=$(wrk -t"$connections" -c"$connections" -d"${seconds}s" --timeout 10s -s "$here/check.lua" \
    "http://127.0.0.1:$port" -- "$site" "$3" | grep '^check:')
  pss=$(qz_apache_pss_kib "$server")
  qz_apache_stop "$server"
  local problems
  problems=$(qz_apache_log_problems "$server")
  [ -z "$problems" ] || { echo "bench: $model/$2/$3: the error log reports:" >&2; echo "$problems" | head -5 >&2; }
  echo "$model $2 $3 $4 ${line#check: } pss_kib=$pss" >>"$results"
  echo "bench: round $4 $model opcache $2 $3: ${line#check: } pss_kib=$pss" >&2
}

for round in $(seq 1 "$rounds"); do
  for opcache in "${opcache_settings[@]}"; do
    for model_line in "${models[@]}"; do
      # A different translator first in each round.
      for ((i = 0; i < ${#translators[@]}; i++)); do
        measure "$model_line" "$opcache" "${translators[$(((i + round - 1) % ${#translators[@]}))]}" "$round"
      done
    done
  done
done

echo "# Apache benchmark"
echo
echo "- $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
echo "- $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
echo "- threaded: Apache $(/usr/sbin/apache2 -v | sed -n 's/^Server version: Apache\///p') mpm_event, PHP $("$qz_apache_php_config" --version) ZTS release; prefork: mpm_prefork with ${QZ_APACHE_PREFORK_PROCESSES:-16} processes, Debian's PHP $(php-config --version) NTS"
echo "- $rounds rounds of ${seconds} s per setup (after ${warmup} s of warm-up), wrk with $connections threads of one connection each; medians of the rounds; wrong: summed over the rounds"
echo
php -n "$root/bench/apache/report.php" "$results"
