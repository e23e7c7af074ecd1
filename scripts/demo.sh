#!/usr/bin/env bash
# The main job on the built-in sample data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh >/dev/null
echo "== foldhashgen < generator/examples/sample_rules.txt"
./build/generator/foldhashgen < generator/examples/sample_rules.txt
