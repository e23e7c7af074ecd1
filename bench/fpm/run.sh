#!/usr/bin/env bash
# The server test's page (extension/tests/apache: 27 language/domain pairs,
# about 200 lookups a request) served by nginx and Debian's PHP-FPM
# (php8.2-fpm, a static pool of 16 workers, unix socket), as most PHP sites
# run, with three translators side by side in one run: qzgettext (built for
# that PHP), a pure-PHP array translator whose catalogs opcache caches, and
# PHP's bundled gettext. Every response is checked by the server test's
# checker, so wrong answers are counted. Each setup runs in a server of its
# own (started, every page requested once, warmed up, measured, memory read,
# stopped), the translators in turn within each round, for several rounds.
# Prints a Markdown table: requests/s, p50 and p99 latency, wrong answers,
# and the pool's memory (PSS summed over the master and its workers), the
# medians of the rounds, with ratios to qzgettext in the same setting.
#   bash bench/fpm/run.sh [--quick]
# Environment: BENCH_ROUNDS (default 5), BENCH_SECONDS (one measurement,
# default 10), BENCH_CONNECTIONS (wrk threads, one connection each, default
# 8), BENCH_WORKERS (default 16), BENCH_OPCACHE ("on", "off" or "on off";
# default on), BENCH_TRANSLATORS (default "qz arrays gettext"),
# BENCH_QZ_INI (further php.ini lines for qzgettext's pool, separated by
# ';'), QZ_FPM_MODULE (another build of the module, for a before and after).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/scripts/lib.sh"
. "$root/scripts/apache-lib.sh"
. "$root/scripts/fpm-lib.sh"
cd "$qz_root"

rounds=${BENCH_ROUNDS:-5}
seconds=${BENCH_SECONDS:-10}
connections=${BENCH_CONNECTIONS:-8}
workers=${BENCH_WORKERS:-16}
read -r -a opcache_settings <<<"${BENCH_OPCACHE:-on}"
read -r -a translators <<<"${BENCH_TRANSLATORS:-qz arrays gettext}"
warmup=3
if [ "${1:-}" = --quick ]; then rounds=1; seconds=4; fi
here=extension/tests/apache

qz_install_packages nginx-light php8.2-fpm php8.2-cli php8.2-dev php8.2-opcache wrk curl gettext cmake build-essential

module=${QZ_FPM_MODULE:-}
if [ -z "$module" ]; then
  cmake -S . -B build-apache-nts -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF \
    -DPHP_CONFIG="$(command -v php-config)" >/dev/null
  cmake --build build-apache-nts -j"$qz_jobs" --target qzgettext >/dev/null
  module="$qz_root/build-apache-nts/extension/qzgettext.so"
fi

work="$(qz_fpm_work_dir)/bench"
site="$work/site"
gettext_flags=()
php -n -r 'exit(function_exists("gettext") ? 0 : 1);' || gettext_flags=(-d extension=gettext)
php -n "${gettext_flags[@]}" "$here/make_site.php" "$site" >&2
chmod -R a+rX "$site"

results="$work/results.txt"
: >"$results"
measure() {  # opcache (on|off), translator, round
  local server="$work/server-$1-$2" port line pss settings=() id
  port=$(qz_free_port)
  case $2 in
    qz)
      settings+=("extension=$module")
      local extra
      IFS=';' read -r -a extra <<<"${BENCH_QZ_INI:-}"
      [ ${#extra[@]} -eq 0 ] || settings+=("${extra[@]}")
      ;;
    gettext) settings+=("extension=gettext") ;;
  esac
  if [ "$1" = on ]; then
    settings+=("zend_extension=opcache" "opcache.enable = 1" "opcache.validate_timestamps = 0")
  fi
  qz_fpm_configure "$server" "$port" "$workers" "$site/www" "${settings[@]}"
  qz_fpm_start "$server"
  for id in $(cut -d' ' -f1 "$site/expected/index.txt"); do
    curl -fsS -o /dev/null "http://127.0.0.1:$port/$2/$id.php"
  done
  wrk -t"$connections" -c"$connections" -d"${warmup}s" --timeout 10s -s "$here/check.lua" \
    "http://127.0.0.1:$port" -- "$site" "$2" >/dev/null
  line=$(wrk -t"$connections" -c"$connections" -d"${seconds}s" --timeout 10s -s "$here/check.lua" \
    "http://127.0.0.1:$port" -- "$site" "$2" | grep '^check:')
  pss=$(qz_fpm_pss_kib "$server")
  qz_fpm_stop "$server"
  local problems
  problems=$(qz_fpm_log_problems "$server")
  [ -z "$problems" ] || { echo "bench: fpm/$1/$2: the logs report:" >&2; echo "$problems" | head -5 >&2; }
  echo "fpm $1 $2 $3 ${line#check: } pss_kib=$pss" >>"$results"
  echo "bench: round $3 fpm opcache $1 $2: ${line#check: } pss_kib=$pss" >&2
}

for round in $(seq 1 "$rounds"); do
  for opcache in "${opcache_settings[@]}"; do
    # A different translator first in each round.
    for ((i = 0; i < ${#translators[@]}; i++)); do
      measure "$opcache" "${translators[$(((i + round - 1) % ${#translators[@]}))]}" "$round"
    done
  done
done

echo "# FPM benchmark"
echo
echo "- $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
echo "- $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
echo "- nginx $("$qz_nginx_binary" -v 2>&1 | sed 's/.*nginx\///'), Debian's PHP-FPM $("$qz_fpm_binary" -v | sed -n '1s/^PHP \([^ ]*\).*/\1/p') NTS, pm = static with $workers workers, unix socket"
echo "- $rounds rounds of ${seconds} s per setup (after ${warmup} s of warm-up), wrk with $connections threads of one connection each; medians of the rounds; wrong: summed over the rounds"
echo
php -n "$root/bench/apache/report.php" "$results"
