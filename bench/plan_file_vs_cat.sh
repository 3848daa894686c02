#!/usr/bin/env bash
# Writes a plan of 16,777,215 waypoints with flightplan-file into a file, then
# copies a file of the same bytes with cat on the same disk, and shows the wall
# time and peak memory of each. The goal: within 1.5 times of cat, and memory
# that does not grow with the count (a plan of 1000 waypoints is measured too).
# Usage: bench/plan_file_vs_cat.sh [build folder]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
program=$build/programs/flightplan-file
count=${COUNT:-16777215}
[ -x "$program" ] || { echo "no $program: run scripts/build first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time (the time package)" >&2; exit 1; }

work=$(mktemp -d "$build/plan-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

measure() {  # label, then the command; prints label, seconds, peak KiB
    local label=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$@"
    read -r seconds peak <"$work/time"
    printf '%-16s %8.2f s %10d KiB\n' "$label" "$seconds" "$peak"
    echo "$seconds" >"$work/${label// /-}.seconds"
}

cd "$work"
printf 'small.txt\n1234\n1000\n' >answers
measure "1000 waypoints" sh -c 'FLIGHTPLAN_TONE=off exec "$0" <answers >/dev/null' "$program"
printf 'plan.txt\n1234\n%s\n' "$count" >answers
sync
# The beep's fixed wait (under half a second) is part of the program's time.
measure flightplan-file sh -c 'FLIGHTPLAN_TONE=off exec "$0" <answers >/dev/null' "$program"
size=$(stat -c %s plan.txt)
echo "plan: $count waypoints, $size bytes"

cp plan.txt source.txt
sync
measure cat sh -c 'cat source.txt > copy.txt'
cmp -s source.txt copy.txt

ratio() {  # seconds taken off the program's time first
    awk -v a="$(cat flightplan-file.seconds)" -v b="$(cat cat.seconds)" -v off="$1" \
        'BEGIN { if (b <= 0) b = 0.01; printf "%.2f", (a - off) / b }'
}
echo "flightplan-file / cat: $(ratio 0) (goal: at most 1.50)"
echo "without the beep's fixed wait of 0.467 s: $(ratio 0.467)"
