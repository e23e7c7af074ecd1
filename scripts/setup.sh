#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and the
# machine does not have yet. Quiet and quick when everything is there.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

qz_install_packages \
  build-essential cmake pkg-config \
  libgtest-dev libgmock-dev libbenchmark-dev \
  php8.2-cli php8.2-dev php-parser gettext \
  clang clang-format libclang-rt-14-dev llvm valgrind \
  g++-mingw-w64-x86-64-posix wine64 \
  composer python3-yaml \
  apache2-bin apache2-dev wrk curl \
  locales-all nginx-light php8.2-fpm php8.2-opcache \
  coreutils dpkg tar libc-l10n libglib2.0-data \
  sed gettext-base  # system locales; real catalogs under /usr/share/locale
