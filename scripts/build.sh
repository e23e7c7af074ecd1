#!/usr/bin/env bash
# Configures and builds the repository (preset "release") into build/.
# Further arguments go to the configure step.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$qz_root"
cmake --preset release "$@" >/dev/null
cmake --build --preset release -j"$qz_jobs"
