#!/usr/bin/env bash
# Builds the application and starts it. Needs a desktop session (a display).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${DMM_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"
exec "$build_dir/app/dmm_accuracy_calculator" "$@"
