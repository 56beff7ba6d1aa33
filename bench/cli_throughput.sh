#!/usr/bin/env bash
# Throughput of dmm-verify --format jsonl over a generated file of readings (default 1,000,000 rows):
# DC, AC with and without crest factor, resistance, capacitance, frequency-counter and failing rows on
# all three instruments, pinned to one core. A second, untimed run checks that every row came out.
# Usage: bench/cli_throughput.sh [ROWS] (build first: scripts/build.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${DMM_BUILD_DIR:-$root/build}"
binary="$build_dir/cli/dmm-verify"
rows="${1:-1000000}"
[ -x "$binary" ] || { echo "no $binary: build first (scripts/build.sh)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
input="$work/readings.csv"

# Ten kinds of row in turn; rows 4 and 9 fail their check.
awk -v rows="$rows" 'BEGIN {
    print "instrument,function,range,unit,reference,reading,temperature,frequency,crest_factor"
    split("KV7140 QMX300 QMX400", instrument, " ")
    split("400 mV,200 mV,200 mV", millivolt_range, ",")
    for (i = 0; i < rows; i++) {
        k = i % 10
        d = (i % 997) / 1000000
        if (k == 0)      printf "KV7140,DC Voltage,4 V,V,\"1,5002\",%.6f,23,,\n", 1.5 + d
        else if (k == 1) printf "%s,DC Voltage,%s,mV,100.01,%.4f,26.5,,\n", instrument[i % 3 + 1], millivolt_range[i % 3 + 1], 100 + d * 10
        else if (k == 2) printf "KV7140,AC Voltage,4 V,V,2.001,%.6f,23,1000,no\n", 2 + d
        else if (k == 3) printf "QMX400,AC Current,2 A,,,%.6f,31,60,yes\n", 1.2 + d
        else if (k == 4) printf "KV7140,DC Voltage,4 V,V,1.5,%.6f,23,,\n", 1.6 + d
        else if (k == 5) printf "QMX300,Resistance (2/4-wire),2 kΩ,kΩ,1.0001,%.6f,23,,\n", 1 + d
        else if (k == 6) printf "KV7140,Frequency Counter,AC Voltage - all ranges,Hz,1000.05,%.3f,30,,\n", 1000 + d
        else if (k == 7) printf "QMX400,Capacitance,500 nF,nF,220,%.4f,23,,\n", 220 + d * 100
        else if (k == 8) printf "QMX300,DC Current,20 mA,mA,10,%.6f,22,,\n", 10 + d
        else             printf "QMX400,AC Voltage,20 V,V,10,%.6f,23,50,no\n", 11 + d
    }
}' > "$input"
echo "input: $rows rows, $(du -h "$input" | cut -f1)"

core=()
command -v taskset > /dev/null && core=(taskset -c 0)

# The timed run writes to /dev/null, so only the tool is measured. CPU time (user + system) is given
# beside the wall-clock time, since other work on the machine stretches the latter.
TIMEFORMAT='%R %U %S'
set +e
timing=$( { time "${core[@]}" "$binary" --format jsonl "$input" > /dev/null; } 2>&1 )
status=$?
set -e
# Failing rows are in the mix, so 1 is the expected status.
if [ "$status" -ne 1 ]; then
    echo "unexpected exit status $status" >&2
    exit 1
fi
lines=$( ("$binary" --format jsonl "$input" || true) | wc -l)
if [ "$lines" -ne "$rows" ]; then
    echo "unexpected output: $lines lines for $rows rows" >&2
    exit 1
fi
read -r real user system <<< "$timing"
awk -v rows="$rows" -v real="$real" -v user="$user" -v sys="$system" 'BEGIN {
    cpu = user + sys
    printf "dmm-verify --format jsonl: %d rows in %.2f s wall = %.0f rows/s; %.2f s CPU = %.0f rows/s\n",
        rows, real, rows / real, cpu, rows / cpu
}'
