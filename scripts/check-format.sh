#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ source differs from what clang-format makes of it
# (the root .clang-format). scripts/check-format.sh --fix formats them in place instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/install-dependencies.sh" format
format=clang-format-14
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    "$format" -i "${files[@]}"
    exit 0
fi
if ! report="$("$format" --dry-run --Werror "${files[@]}" 2>&1)"; then
    echo "not formatted with clang-format (scripts/check-format.sh --fix formats them):" >&2
    grep -o '^[^: ]*\.\(cpp\|h\):' <<<"$report" | tr -d : | sort -u | sed 's/^/  /' >&2
    exit 1
fi
echo "clang-format: ${#files[@]} files formatted"
