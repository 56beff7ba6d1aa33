#!/usr/bin/env bash
# Start-up cost of the calculator against a bare Fusion QMainWindow of the same size holding one QLabel
# (bench/bare_window.cpp). Both run under Xvfb and both end at their event loop's first pass after
# show(): the calculator through DMM_EXIT_AFTER_FIRST_PAINT, which exists for this script.
#
#   bench/startup.sh [--rounds N] [--runs N] [--stop first-pass|first-paint] [--without-icon]
#                    [--without-style-sheet]
#
# --stop first-paint ends both programs once their window has been painted for the first time instead
# (DMM_EXIT_AFTER_FIRST_PAINT=1).
#
# Each round is one hyperfine run of both programs (a warm-up, then --runs timed runs of each, 5 by
# default) and one run of each under GNU time for the peak resident set size. The rounds (10 by
# default) alternate the two programs, so that a busy spell of a shared machine falls on both.
# Prints the medians of wall time, CPU time (user + system) and peak RSS of each, their ratios, and the
# least, median and greatest of the ratios taken round by round.
# The calculator runs from a scratch copy beside copies of its resource files; the --without options
# leave one out. Build first (scripts/build.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${DMM_BUILD_DIR:-$root/build}"
program="$build_dir/app/dmm_accuracy_calculator"
bare="$build_dir/bench/bare_window"

rounds=10
runs=5
stop=first-pass
resources=(style.qss worksheet.qss DMM.ico)
usage() {
    echo "usage: $0 [--rounds N] [--runs N] [--stop first-pass|first-paint] [--without-icon] [--without-style-sheet]" >&2
    exit 2
}
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) [ $# -ge 2 ] || usage; rounds="$2"; shift 2 ;;
        --runs) [ $# -ge 2 ] || usage; runs="$2"; shift 2 ;;
        --stop) [ $# -ge 2 ] || usage; stop="$2"; shift 2
            case "$stop" in first-paint | first-pass) ;; *) usage ;; esac ;;
        --without-icon) resources=("${resources[@]/DMM.ico/}"); shift ;;
        --without-style-sheet)
            resources=("${resources[@]/style.qss/}")
            resources=("${resources[@]/worksheet.qss/}")
            shift ;;
        *) usage ;;
    esac
done
for binary in "$program" "$bare"; do
    [ -x "$binary" ] || { echo "no $binary: build first (scripts/build.sh)" >&2; exit 2; }
done
"$root/scripts/install-dependencies.sh" bench

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2> /dev/null || true
        wait "$xvfb_pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/program"
mkdir -m 700 "$work/runtime"
# The worksheet module too, which the program loads only when a worksheet is asked for.
cp "$program" "$build_dir/app/dmm_worksheet_module.so" "$work/program/"
calculator="$work/program/dmm_accuracy_calculator"
copied=()
for name in "${resources[@]}"; do
    if [ -n "$name" ] && [ -f "$build_dir/app/$name" ]; then
        cp "$build_dir/app/$name" "$work/program/"
        copied+=("$name")
    fi
done
echo "calculator beside: ${copied[*]:-no resource files}"

# A display of its own; -displayfd writes the number Xvfb chose.
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_RUNTIME_DIR="$work/runtime"
export DMM_EXIT_AFTER_FIRST_PAINT="$stop"
echo "both stop at: $stop"

# Both must end by themselves: a program that waits for its window to be closed would stall hyperfine.
for binary in "$bare" "$calculator"; do
    timeout 30 "$binary" > /dev/null 2>&1 || { echo "$binary did not end after its first paint" >&2; exit 1; }
done

median() {
    sort -g "$1" | awk '{ value[NR] = $1 } END { print (NR % 2) ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}

for round in $(seq "$rounds"); do
    hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$work/round.json" \
        "$bare" "$calculator" > /dev/null 2>&1
    # Per program, one line per timed run (also kept for the round alone), and one line with the
    # round's mean CPU time.
    rm -f "$work/round.wall.bare" "$work/round.wall.calculator"
    awk -v prefix="$work/" '
        /"command"/ { result++; name = (result == 1 ? "bare" : "calculator") }
        /"user"/ { gsub(/[ ,]/, ""); split($0, field, ":"); user = field[2] }
        /"system"/ { gsub(/[ ,]/, ""); split($0, field, ":"); print user + field[2] >> (prefix "cpu." name) }
        /"times"/ { inside = 1; next }
        inside && /\]/ { inside = 0; next }
        inside { gsub(/[ ,]/, ""); print >> (prefix "wall." name); print >> (prefix "round.wall." name) }' \
        "$work/round.json"
    /usr/bin/time -a -o "$work/rss.bare" -f %M "$bare" > /dev/null 2>&1
    /usr/bin/time -a -o "$work/rss.calculator" -f %M "$calculator" > /dev/null 2>&1
    # The round's own ratios: of its median wall times, its mean CPU times and its two RSS readings.
    echo "$(median "$work/round.wall.calculator") $(median "$work/round.wall.bare")" |
        awk '{ print $1 / $2 }' >> "$work/ratio.wall"
    paste <(tail -n1 "$work/cpu.calculator") <(tail -n1 "$work/cpu.bare") | awk '{ print $1 / $2 }' \
        >> "$work/ratio.cpu"
    paste <(tail -n1 "$work/rss.calculator") <(tail -n1 "$work/rss.bare") | awk '{ print $1 / $2 }' \
        >> "$work/ratio.rss"
    printf '\rround %d of %d' "$round" "$rounds" >&2
done
printf '\n' >&2

range() { sort -g "$1" | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.2f", low; printf " %.2f", high }'; }
awk -v bw="$(median "$work/wall.bare")" -v cw="$(median "$work/wall.calculator")" \
    -v bc="$(median "$work/cpu.bare")" -v cc="$(median "$work/cpu.calculator")" \
    -v br="$(median "$work/rss.bare")" -v cr="$(median "$work/rss.calculator")" \
    -v runs="$(wc -l < "$work/wall.bare")" -v rounds="$rounds" \
    -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
    printf "medians of %d runs each (CPU: of %d round means; peak RSS: of %d runs); load average after: %s\n",
        runs, rounds, rounds, load
    printf "%-20s %10s %10s %12s\n", "", "wall", "CPU", "peak RSS"
    printf "%-20s %7.1f ms %7.1f ms %8d KiB\n", "bare window", bw * 1000, bc * 1000, br
    printf "%-20s %7.1f ms %7.1f ms %8d KiB\n", "calculator", cw * 1000, cc * 1000, cr
    printf "%-20s %9.2fx %9.2fx %11.2fx\n", "ratio", cw / bw, cc / bc, cr / br
}'
# The spread of the ratio from round to round: what one round alone could have shown.
awk -v wall="$(range "$work/ratio.wall")" -v wall_median="$(median "$work/ratio.wall")" \
    -v cpu="$(range "$work/ratio.cpu")" -v cpu_median="$(median "$work/ratio.cpu")" \
    -v rss="$(range "$work/ratio.rss")" -v rss_median="$(median "$work/ratio.rss")" 'BEGIN {
    split(wall, w, " "); split(cpu, c, " "); split(rss, r, " ")
    printf "%-20s %10s %10s %12s\n", "per-round ratio", "wall", "CPU", "peak RSS"
    printf "%-20s %9.2fx %9.2fx %11.2fx\n", "  min", w[1], c[1], r[1]
    printf "%-20s %9.2fx %9.2fx %11.2fx\n", "  median", wall_median, cpu_median, rss_median
    printf "%-20s %9.2fx %9.2fx %11.2fx\n", "  max", w[2], c[2], r[2]
}'
