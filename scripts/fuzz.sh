#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) into build-fuzz/ (or $DMM_FUZZ_BUILD_DIR) and runs
# each one for the given number of seconds (default 60) on a scratch copy of its seed corpus in
# fuzz/corpus/<target>/. Fails when any target reports a crash, a leak, a hang (an input running
# over 10 s), a broken property or an out-of-memory; the inputs that did it are kept in
# <build dir>/findings/. Extra arguments go to every fuzzer, e.g. -jobs=2 or -dict=FILE.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${DMM_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
shift $(( $# > 0 ? 1 : 0 ))
case "$seconds" in '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [seconds-per-target] [libFuzzer flags...]" >&2; exit 2 ;; esac

"$root/scripts/install-dependencies.sh" fuzz
cmake -S "$root/fuzz" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build_dir" --parallel

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
findings="$build_dir/findings"
mkdir -p "$findings"

# Leaks count as findings; the fuzzer reports them itself, after the input that leaked.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
targets=0
for corpus in "$root"/fuzz/corpus/*/; do
    target="$(basename "$corpus")"
    targets=$((targets + 1))
    fuzzer="$build_dir/${target}_fuzzer"
    [ -x "$fuzzer" ] || { echo "no fuzzer built for the corpus $target" >&2; failed+=("$target"); continue; }
    mkdir -p "$scratch/$target"
    cp -R "$corpus". "$scratch/$target/"
    log="$scratch/$target.log"
    echo "== $target: ${seconds} s =="
    status=0
    # The outer timeout only guards against a fuzzer that stops answering altogether.
    timeout --kill-after=30 $((seconds + 300)) \
        "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" "$@" "$scratch/$target" >"$log" 2>&1 || status=$?
    executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    if [ "$status" -ne 0 ]; then
        # The report of the finding is at the end: the broken property or the sanitizer's stack.
        tail -n 60 "$log"
        echo "!! $target: finding after ${executions:-?} executions (exit status $status); inputs in $findings/" >&2
        failed+=("$target")
    else
        echo "$target: ${executions:-?} executions, no finding"
    fi
done

echo "fuzzing: $((targets - ${#failed[@]})) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzzing found problems in: ${failed[*]}" >&2
    exit 1
fi
