#!/usr/bin/env bash
# The latency of other requests in the threaded server while a large
# catalog (150,000 messages, about 17 MB) is replaced by rename and selected
# every 3 s, against the steady state: the same selection every 3 s with no
# replacement. Apache mpm_event with the thread-safe release PHP (opcache
# on) and qzgettext.checkModified=1; wrk requests the server test's pages
# (every response checked) while a loop requests the page that selects the
# large catalog. The two modes alternate for several rounds. Prints a
# Markdown table: per mode, the medians over the rounds of requests/s, p50,
# p99 and the largest latency of the other requests, and of the time the
# large catalog's page took.
#   bash bench/apache/reload_latency.sh [--quick]
# Environment: BENCH_ROUNDS (default 3), BENCH_SECONDS (one measurement,
# default 30), BENCH_CONNECTIONS (default 8), QZ_APACHE_MODULE (another
# build of the module for that PHP, to measure it instead: an earlier
# version, for a before and after).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/scripts/lib.sh"
. "$root/scripts/apache-lib.sh"
cd "$qz_root"

rounds=${BENCH_ROUNDS:-3}
seconds=${BENCH_SECONDS:-30}
connections=${BENCH_CONNECTIONS:-8}
if [ "${1:-}" = --quick ]; then rounds=1; seconds=10; fi
here=extension/tests/apache

qz_install_packages apache2-bin apache2-dev wrk gettext php8.2-cli curl cmake build-essential
bash scripts/build-apache-php.sh >&2
cmake -S . -B build-apache -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF \
  -DPHP_CONFIG="$qz_apache_php_config" >/dev/null
cmake --build build-apache -j"$qz_jobs" --target qzgettext >/dev/null
module=${QZ_APACHE_MODULE:-$qz_root/build-apache/extension/qzgettext.so}

work="$(qz_apache_work_dir)/reload-bench"
site="$work/site"
gettext_flags=()
php -n -r 'exit(function_exists("gettext") ? 0 : 1);' || gettext_flags=(-d extension=gettext)
php -n "${gettext_flags[@]}" "$here/make_site.php" "$site" >&2

# Two versions of the large catalog (other seeds, so other texts), and the
# page that selects it.
mkdir -p "$site/big"
for version in 1 2; do
  php -n bench/php/make_po.php 150000 "$version" >"$site/big/$version.po"
  msgfmt -o "$site/big/$version.mo" "$site/big/$version.po"
  rm "$site/big/$version.po"
done
live=$(php -n -r 'require $argv[1]; echo qz_catalog_path($argv[2], "de", "big");' \
  extension/tests/catalogs.inc "$site/locale")
cp "$site/big/1.mo" "$live"
printf '<?php\nqzsetlocale("de", "big", %s);\necho qzgettext("file"), "\\n";\n' \
  "$(php -n -r 'var_export($argv[1]);' "$site/locale")" >"$site/www/big.php"
chmod -R a+rX "$site"

server="$work/server"
results="$work/results.txt"
: >"$results"
measure() {  # mode (steady|replace), round
  local port line version=1 times="$work/big-times.txt"
  port=$(qz_free_port)
  qz_apache_configure "$server" "$port" event "$qz_apache_prefix/apache/libphp.so" "$site/www" \
    "extension=$module" "qzgettext.checkModified = 1" \
    "zend_extension=$("$qz_apache_php_config" --extension-dir)/opcache.so" "opcache.enable = 1"
  qz_apache_start "$server"
  # Each page once, one at a time (see run.sh: opcache's first compiles).
  local id
  for id in $(cut -d' ' -f1 "$site/expected/index.txt"); do
    curl -fsS -o /dev/null "http://127.0.0.1:$port/qz/$id.php"
  done
  curl -fsS -o /dev/null "http://127.0.0.1:$port/big.php"
  wrk -t"$connections" -c"$connections" -d3s --timeout 10s -s "$here/check.lua" \
    "http://127.0.0.1:$port" -- "$site" qz >/dev/null
  : >"$times"
  (
    end=$((SECONDS + seconds - 3))
    while [ $SECONDS -lt $end ]; do
      sleep 3
      if [ "$1" = replace ]; then
        version=$((3 - version))
        cp "$site/big/$version.mo" "$live.tmp"
        mv "$live.tmp" "$live"
      fi
      curl -fsS -o /dev/null -w '%{time_total}\n' "http://127.0.0.1:$port/big.php" >>"$times"
    done
  ) &
  local loop=$!
  line=$(wrk -t"$connections" -c"$connections" -d"${seconds}s" --timeout 10s -s "$here/check.lua" \
    "http://127.0.0.1:$port" -- "$site" qz | grep '^check:')
  wait "$loop"
  qz_apache_stop "$server"
  cp "$site/big/1.mo" "$live.tmp" && mv "$live.tmp" "$live"
  local big_ms
  big_ms=$(sort -n "$times" | awk '{ v[NR] = $1 } END { printf "%.0f", v[int((NR + 1) / 2)] * 1000 }')
  echo "$1 $2 ${line#check: } big_ms=$big_ms selections=$(wc -l <"$times")" >>"$results"
  echo "bench: round $2 $1: ${line#check: } big page ${big_ms} ms ($(wc -l <"$times") selections)" >&2
}

for round in $(seq 1 "$rounds"); do
  measure steady "$round"
  measure replace "$round"
done

echo "# Latency of other requests while a large catalog is replaced"
echo
echo "- $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
echo "- $(nproc) processors, load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
echo "- catalog: 150,000 messages, $(($(stat -c %s "$site/big/1.mo") / 1024 / 1024)) MiB; selected every 3 s, replaced by rename before each selection in mode replace"
echo "- $rounds rounds of ${seconds} s per mode, wrk with $connections threads of one connection each; medians of the rounds"
echo
php -n -r '
$rows = [];
foreach (file($argv[1], FILE_IGNORE_NEW_LINES) as $line) {
    $words = explode(" ", $line);
    $f = [];
    foreach (array_slice($words, 2) as $w) { if (str_contains($w, "=")) { [$k, $v] = explode("=", $w, 2); $f[$k] = $v; } }
    $rows[$words[0]][] = $f;
}
$median = function (array $v) { sort($v); $n = count($v); return $n % 2 ? $v[intdiv($n, 2)] : ($v[$n / 2 - 1] + $v[$n / 2]) / 2; };
echo "| mode | requests/s | p50 ms | p99 ms | p99.9 ms | max ms | wrong | large catalog page, median ms |\n|---|---|---|---|---|---|---|---|\n";
foreach ($rows as $mode => $runs) {
    $c = fn ($k) => array_map(fn ($r) => (float) $r[$k], $runs);
    printf("| %s | %.0f | %.1f | %.1f | %.1f | %.0f | %d | %.0f |\n", $mode, $median($c("rps")), $median($c("p50_us")) / 1000,
        $median($c("p99_us")) / 1000, $median($c("p999_us")) / 1000, $median($c("max_us")) / 1000, array_sum($c("wrong")) + array_sum($c("status")), $median($c("big_ms")));
}' "$results"
