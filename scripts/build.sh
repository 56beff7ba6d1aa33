#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/ (or $DMM_BUILD_DIR).
# Extra arguments go to CMake, e.g. scripts/build.sh -DDMM_SANITIZE=ON.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${DMM_BUILD_DIR:-$root/build}"

"$root/scripts/install-dependencies.sh"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${DMM_BUILD_TYPE:-RelWithDebInfo}" "$@"
cmake --build "$build_dir" --parallel
