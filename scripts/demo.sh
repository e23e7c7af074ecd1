#!/usr/bin/env bash
# The main job on the built-in sample data: the generator on the sample fold
# rules, then the PHP demo translating into two languages.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$qz_root"
bash scripts/setup.sh
bash scripts/build.sh >/dev/null
echo "== foldhashgen < generator/examples/sample_rules.txt"
./build/generator/foldhashgen < generator/examples/sample_rules.txt
echo
echo "== php examples/demo.php (qzgettext)"
bash examples/run-demo.sh build/extension/qzgettext.so
