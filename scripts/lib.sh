# Shared by the scripts in this folder, which source it:
#   . "$(dirname "$0")/lib.sh"
# Commands that build run from $qz_root, where CMakePresets.json is.
# shellcheck shell=bash disable=SC2034

qz_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Per-machine cache: the thread-safe PHP built from Debian's source package.
qz_cache_dir="${QZ_CACHE_DIR:-$HOME/.cache/qzgettext}"
qz_zts_prefix="$qz_cache_dir/php-zts"
qz_zts_php_config="$qz_zts_prefix/bin/php-config"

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
