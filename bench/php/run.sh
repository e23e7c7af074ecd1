#!/usr/bin/env bash
# Benchmarks of php_qzgettext against what a PHP user would use instead:
# lookups against PHP's bundled gettext() and a user function over a PHP
# array (built at run time, and cached by opcache), with strrev() as the
# floor; a page over three text domains against one domain and against
# qzsetlocale() at each switch; qzgettext.localeFallback On against Off and
# a chain of three catalogs against gettext() under the same LANGUAGE;
# plural lookups against ngettext(); setlocale() and putenv() served per
# request (qzgettext.gettextFunctions) against PHP's own; the first selection of a catalog
# against file_get_contents(); the resident memory a loaded catalog adds, and
# that of further languages of one domain. Catalogs: one of 20000 messages
# and one of 20000 numbered msgids made with msgfmt here, and real ones that
# Debian packages install under /usr/share/locale. Prints the results as
# Markdown tables on standard output. Lookups run with opcache on.
#
#   bash bench/php/run.sh [--quick]
#
# Environment: PHP (default php), QZ_MODULE (default build/extension/qzgettext.so,
# built with `cmake -S . -B build && cmake --build build`), QZ_BASELINE_MODULE
# (another build, say the previous release's, whose lookups are then measured
# side by side with QZ_MODULE's), BENCH_LANGUAGE
# (default de), BENCH_DOMAINS (real catalogs to try, default
# "coreutils libc dpkg git"), BENCH_ROUNDS, BENCH_MS (length of one timed
# loop), BENCH_CLOCK=wall (wall-clock instead of processor time), LOAD_BENCH
# and GEN_BENCH (the core's load benchmark and the generator's; by default
# bench/qz_load_bench and bench/foldhashgen_bench of build/ or build-bench/
# when they exist).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

quick=0
[ "${1:-}" = "--quick" ] && quick=1
php=${PHP:-php}
module=${QZ_MODULE:-$root/build/extension/qzgettext.so}
language=${BENCH_LANGUAGE:-de}
domains=${BENCH_DOMAINS:-coreutils libc dpkg git}
if [ $quick -eq 1 ]; then
  rounds=${BENCH_ROUNDS:-5}; ms=${BENCH_MS:-10}; load_rounds=5; children=3
else
  rounds=${BENCH_ROUNDS:-11}; ms=${BENCH_MS:-30}; load_rounds=15; children=5
fi

fail() { echo "run.sh: $*" >&2; exit 1; }
[ -f "$module" ] || fail "no module at $module (build it: cmake -S . -B build && cmake --build build -j2)"
command -v msgfmt >/dev/null || fail "msgfmt not found (Debian: apt-get install gettext)"
# PHP's gettext is built in or a shared extension; -n keeps php.ini out.
gettext_ext=()
if ! "$php" -n -r 'exit(function_exists("gettext") ? 0 : 1);'; then
  gettext_ext=(-d extension=gettext.so)
  "$php" -n "${gettext_ext[@]}" -r 'exit(function_exists("gettext") ? 0 : 1);' 2>/dev/null ||
    fail "PHP's gettext extension is missing (Debian: php8.2-cli ships it)"
fi
with_module=(-n "${gettext_ext[@]}" -d "extension=$module")
with_opcache=(-d zend_extension=opcache.so -d opcache.enable_cli=1)
"$php" -n "${with_opcache[@]}" -r 'exit(function_exists("opcache_get_status") && opcache_get_status() ? 0 : 1);' ||
  fail "opcache cannot be loaded (Debian: php8.2-opcache)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The large catalog, the numbered one, and for the load rounds hard links of
# every measured catalog under fresh domain names, plus a "second" language
# of each: copies, other files with the same msgids (a link would be the
# same file, which the module shares instead of reading).
"$php" -n "$here/make_po.php" 20000 > "$work/bench.po"
"$php" -n -r 'echo "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  for ($i = 0; $i < 20000; $i++) printf("msgid \"msg%06d\"\nmsgstr \"Nachricht %06d\"\n\n", $i, $i);' > "$work/sequential.po"
mkdir -p "$work/locale/$language/LC_MESSAGES" "$work/load/$language/LC_MESSAGES" "$work/load/second/LC_MESSAGES"
msgfmt -o "$work/locale/$language/LC_MESSAGES/bench.mo" "$work/bench.po"
msgfmt -o "$work/locale/$language/LC_MESSAGES/sequential.mo" "$work/sequential.po"
link_for_load() {  # source file, domain
  cp "$1" "$work/load/$2.mo"
  for r in $(seq 1 $((load_rounds + 1))); do
    ln "$work/load/$2.mo" "$work/load/$language/LC_MESSAGES/$2_$r.mo"
    cp "$work/load/$2.mo" "$work/load/second/LC_MESSAGES/$2_$r.mo"
  done
}
link_for_load "$work/locale/$language/LC_MESSAGES/bench.mo" bench

lookups=("bench=$work/locale:$language:bench" "sequential=$work/locale:$language:sequential")
plurals=()
languages=("bench=$work/locale/$language/LC_MESSAGES/bench.mo")
loads=("bench=$work/load:$language:bench")
memory=("bench=$work/locale:$language:bench" "bench, after another=$work/load:$language:bench_2:bench_1")
for domain in $domains; do
  file="/usr/share/locale/$language/LC_MESSAGES/$domain.mo"
  [ -f "$file" ] || continue
  lookups+=("$domain=/usr/share/locale:$language:$domain")
  memory+=("$domain=/usr/share/locale:$language:$domain")
  languages+=("$domain=$file")
  for plural_language in $language ${BENCH_PLURAL_LANGUAGES:-ru}; do
    [ -f "/usr/share/locale/$plural_language/LC_MESSAGES/$domain.mo" ] &&
      plurals+=("$domain $plural_language=/usr/share/locale:$plural_language:$domain")
  done
  link_for_load "$file" "$domain"
  loads+=("$domain=$work/load:$language:$domain")
done

echo "# php_qzgettext benchmarks"
echo
echo "- $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
echo "- $("$php" -n -r 'echo "PHP ", PHP_VERSION, (PHP_ZTS ? " ZTS" : " NTS");'), $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "- load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "- clock: ${BENCH_CLOCK:-processor time}; $rounds rounds of ${ms} ms loops; cells are median (min-max) over rounds"
echo
echo "## Lookups, every key of the catalog in random order"
echo
"$php" "${with_module[@]}" "${with_opcache[@]}" "$here/lookup_bench.php" --work="$work" --rounds="$rounds" --ms="$ms" "${lookups[@]}"
echo
echo "## Lookups, 256 keys of each catalog (a page's strings, hot in the caches)"
echo
"$php" "${with_module[@]}" "${with_opcache[@]}" "$here/lookup_bench.php" --work="$work" --rounds="$rounds" --ms="$ms" --keys=256 "${lookups[@]}"
echo
echo "## gettext() served by the module (qzgettext.gettextFunctions = On) against qzgettext() and PHP's gettext(), 256 keys of each catalog"
echo
"$php" -n "$here/served_bench.php" --php="$php" --module="$module" --gettext="${gettext_ext[*]}" \
  --rounds="$rounds" --ms="$ms" --keys=256 "${lookups[@]}"
echo
echo "## A page of 200 lookups over three domains, against one domain and against qzsetlocale at each switch"
echo
page_domains=""
for domain in $domains; do
  [ -f "/usr/share/locale/$language/LC_MESSAGES/$domain.mo" ] && page_domains="$page_domains${page_domains:+,}$domain"
done
page_domains=$(echo "$page_domains" | cut -d, -f1-3)
if [ "$(echo "$page_domains" | tr ',' '\n' | wc -l)" -eq 3 ]; then
  "$php" "${with_module[@]}" "${with_opcache[@]}" "$here/domains_bench.php" --work="$work" --rounds="$rounds" --ms="$ms" \
    "/usr/share/locale:$language:$page_domains"
else
  echo "not run: fewer than three catalogs of BENCH_DOMAINS in $language"
fi
echo
echo "## qzgettext.localeFallback: one language On and Off, and a chain of three catalogs"
echo
chain_domain=${page_domains%%,*}
if [ -n "$chain_domain" ]; then
  "$php" "${with_module[@]}" "${with_opcache[@]}" "$here/chains_bench.php" --work="$work" --rounds="$rounds" --ms="$ms" \
    "/usr/share/locale:$language:$chain_domain"
else
  echo "not run: no catalog of BENCH_DOMAINS in $language"
fi
echo
echo "## setlocale() and putenv() served per request against PHP's own"
echo
if "$php" -n -r 'exit(setlocale(LC_ALL, "de_DE.UTF-8") && setlocale(LC_ALL, "fr_FR.UTF-8") ? 0 : 1);'; then
  "$php" -n "$here/locale_bench.php" --php="$php" --module="$module" --rounds="$rounds" --ms="$ms"
else
  echo "not run: no de_DE.UTF-8 or fr_FR.UTF-8 locale (Debian: apt-get install locales-all)"
fi
echo
if [ -n "${QZ_BASELINE_MODULE:-}" ]; then
  echo "## Lookups side by side with another build ($QZ_BASELINE_MODULE), 256 keys of each catalog"
  echo
  "$php" -n "$here/builds_bench.php" --php="$php" --runs="$([ $quick -eq 1 ] && echo 2 || echo 4)" \
    "$QZ_BASELINE_MODULE" "$module" -- --work="$work" --rounds="$rounds" --ms="$ms" --keys=256 "${lookups[@]}"
  echo
fi
echo "## Plural lookups, every plural entry with counts from 0 to 99"
echo
if [ ${#plurals[@]} -gt 0 ]; then
  "$php" "${with_module[@]}" "${with_opcache[@]}" "$here/plural_bench.php" --rounds="$rounds" --ms="$ms" "${plurals[@]}"
else
  echo "not run: no catalog of BENCH_DOMAINS in $language or ${BENCH_PLURAL_LANGUAGES:-ru}"
fi
echo
echo "## First selection of a catalog against file_get_contents()"
echo
"$php" -n -d "extension=$module" "$here/load_bench.php" "$load_rounds" "${loads[@]}"
echo
echo "## Resident memory a loaded catalog adds (median of $children processes)"
echo
"$php" -n "$here/memory_bench.php" "$module" "$children" "${memory[@]}"
echo
echo "## Resident memory of ten languages of one domain (median of $children processes)"
echo
"$php" -n "$here/language_memory_bench.php" "$module" "$children" "${languages[@]}"
echo
echo "- load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

# The catalog load through the core against a whole-file read (Google
# Benchmark), when built in build/ or build-bench/ with -DQZ_BUILD_BENCH=ON,
# or named by LOAD_BENCH.
load_bench=${LOAD_BENCH:-}
if [ -z "$load_bench" ]; then
  for candidate in "$root/build/bench/qz_load_bench" "$root/build-bench/bench/qz_load_bench"; do
    if [ -x "$candidate" ]; then load_bench=$candidate; break; fi
  done
fi
echo
echo "## Catalog load through the core against a whole-file read"
echo
if [ -n "$load_bench" ] && [ -x "$load_bench" ]; then
  echo '```'
  "$load_bench" --benchmark_repetitions="$([ $quick -eq 1 ] && echo 3 || echo 5)" \
    --benchmark_report_aggregates_only=true 2>&1
  echo '```'
else
  echo "not run: no qz_load_bench (cmake -S . -B build -DQZ_BUILD_BENCH=ON && cmake --build build --target qz_load_bench, or set LOAD_BENCH)"
fi

# The generator's hash-search benchmark (Google Benchmark), when built in
# build/ or build-bench/ with -DQZ_BUILD_BENCH=ON, or named by GEN_BENCH.
gen_bench=${GEN_BENCH:-}
if [ -z "$gen_bench" ]; then
  for candidate in "$root/build/bench/foldhashgen_bench" "$root/build-bench/bench/foldhashgen_bench"; do
    if [ -x "$candidate" ]; then gen_bench=$candidate; break; fi
  done
fi
echo
echo "## foldhashgen hash search"
echo
if [ -n "$gen_bench" ] && [ -x "$gen_bench" ]; then
  echo '```'
  "$gen_bench" --benchmark_repetitions="$([ $quick -eq 1 ] && echo 3 || echo 5)" \
    --benchmark_report_aggregates_only=true 2>&1
  echo '```'
else
  echo "not run: no foldhashgen_bench (cmake -S . -B build -DQZ_BUILD_BENCH=ON && cmake --build build --target foldhashgen_bench, or set GEN_BENCH)"
fi
