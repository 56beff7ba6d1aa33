#!/usr/bin/env bash
# Runs clang-tidy (the checks in the root .clang-tidy) over the program's own sources — the core, the
# widgets and dmm-verify, not tests, benchmarks or fuzz targets — with the compile commands of a
# configured build directory (default: build). Any warning fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$root/build}"
"$root/scripts/install-dependencies.sh" tidy
if [ ! -f "$build_dir/compile_commands.json" ]; then
    echo "no compile_commands.json in $build_dir: configure it first (scripts/build.sh)" >&2
    exit 2
fi
folders='text|specifications|calculator|uncertainty|laboratory|conformity|planning|evaluation|tabular|batch|records|worksheet|document|app|cli'
run-clang-tidy-14 -p "$build_dir" -quiet -j "$(nproc)" "^$root/($folders)/.*\.cpp$"
