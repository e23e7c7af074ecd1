# Shared by the scripts in this folder, which source it:
#   . "$(dirname "$0")/lib.sh"
# Commands that build run from $qz_root, where CMakePresets.json is.
# shellcheck shell=bash disable=SC2034

qz_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Per-machine cache: the thread-safe PHPs built from Debian's source package
# (the debug engine with the embed SAPI for the tests, and a release engine
# with Apache's module SAPI for the server), and Debian's non-thread-safe
# Apache module unpacked for the benchmarks.
qz_cache_dir="${QZ_CACHE_DIR:-$HOME/.cache/qzgettext}"
qz_zts_prefix="$qz_cache_dir/php-zts"
qz_zts_php_config="$qz_zts_prefix/bin/php-config"
qz_apache_prefix="$qz_cache_dir/php-zts-apache"
qz_apache_php_config="$qz_apache_prefix/bin/php-config"

# Wine's prefix for the Windows build's tests, in that build's folder.
qz_wine_prefix="${QZ_WINEPREFIX:-$qz_root/build-win/wineprefix}"

qz_jobs="${QZ_JOBS:-$(nproc)}"

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# Installs those of the given Debian packages that are not installed yet,
# after refreshing the package lists. Quiet and quick when none is missing.
qz_install_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Succeeds when clang can compile and link the C++ program on stdin with the
# given flags; otherwise prints why "<label>" is skipped and fails. Clang's
# sanitizer runtimes come in a package of their own, so clang alone is not
# enough.
#   qz_clang_links <label> <flags> <<<'<program>'
qz_clang_links() {
  local label=$1 flags=$2
  if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
    echo "$label: SKIPPED, clang/clang++ not found (Debian: apt-get install clang libclang-rt-14-dev)"
    return 1
  fi
  # shellcheck disable=SC2086
  if ! clang++ -x c++ $flags -o /dev/null - >/dev/null 2>&1; then
    echo "$label: SKIPPED, clang cannot link $flags programs (Debian: apt-get install libclang-rt-14-dev)"
    return 1
  fi
}

# Adds deb-src entries for the suites the machine already uses, once.
qz_enable_debian_sources() {
  local src_list=/etc/apt/sources.list.d/qz-debian-src.sources
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | as_root tee "$src_list" >/dev/null
    as_root apt-get update -qq
  fi
}

# Fetches the newest php8.2 source package the mirrors carry into the current
# folder and unpacks it as php-src; sets qz_php_source_version. The security
# mirror does not always carry the source of its newest binary, so older
# versions are tried in turn.
qz_fetch_php_source() {
  local versions v
  qz_enable_debian_sources
  mapfile -t versions < <(apt-cache showsrc php8.2 | sed -n 's/^Version: //p' | sort -Vru)
  qz_php_source_version=
  for v in "${versions[@]}"; do
    if apt-get source -qq --download-only "php8.2=$v" >/dev/null 2>&1; then qz_php_source_version=$v; break; fi
    echo "php source: php8.2 $v not on the mirror, trying an older one"
  done
  [ -n "$qz_php_source_version" ] || { echo "php source: no php8.2 source package could be fetched" >&2; return 1; }
  dpkg-source -x --skip-debianization "$(ls php8.2_*.dsc | head -1)" php-src >/dev/null
}

# Runs a long command (configure, make) with its output in <log>, printing a
# line a minute so that a long build shows it is alive: for make in PHP's
# tree, how many of its objects are built. On failure prints the log's end.
#   qz_run_logged <label> <log> <command> [args...]
qz_run_logged() {
  local label=$1 log=$2 started=$SECONDS pid status=0 total
  shift 2
  total=$(grep -cE '^[^ :]+\.lo:' Makefile 2>/dev/null || true)
  "$@" >"$log" 2>&1 &
  pid=$!
  while ! qz_wait_for_exit "$pid" 60; do
    if [ "${total:-0}" -gt 0 ]; then
      echo "$label: $(((SECONDS - started) / 60)) min, $(find . -name '*.lo' -newer Makefile | wc -l) of $total objects built"
    else
      echo "$label: $(((SECONDS - started) / 60)) min"
    fi
  done
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$label: FAILED (exit $status), the end of $log:" >&2
    tail -n 30 "$log" >&2
    return "$status"
  fi
  echo "$label: done in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
}

# Waits up to <seconds> for the process; succeeds once it has exited.
qz_wait_for_exit() {
  local pid=$1 seconds=$2 i
  for ((i = 0; i < seconds; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 1
  done
  ! kill -0 "$pid" 2>/dev/null
}
