#!/usr/bin/env bash
# The built programs against cat, in one run of hyperfine:
#  - the largest plan (16,777,215 waypoints) into a disk file, its time less
#    that of a 0-waypoint plan, against cat copying the same bytes on the
#    same disk;
#  - "CONS:" into a pipe and into a file, less the 0-waypoint run, against
#    cat of the same bytes into the same reader;
#  - a 5-waypoint plan through pipes with the beep off and with the default;
# and the peak memory of the largest plan and of a plan of 1,000 waypoints.
# Usage: bench/plan_vs_cat.sh [build folder]   (default: build)
# COUNT=n for another plan size, RUNS=n for the runs of each command.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/programs/flightplan-file
count=${COUNT:-16777215}
runs=${RUNS:-5}
[ -x "$program" ] || { echo "no $program: run scripts/build first" >&2; exit 1; }
"$root/scripts/deps" hyperfine time
for tool in hyperfine python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

work=$(mktemp -d "$build/plan-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'plan.txt\n1234\n%s\n' "$count" >disk-n
printf 'plan.txt\n1234\n0\n' >disk-0
printf 'CONS:\n1234\n%s\n' "$count" >cons-n
printf 'CONS:\n1234\n0\n' >cons-0
printf 'small.txt\n1234\n5\n' >small
export FLIGHTPLAN_TONE=off
export PROGRAM=$program

# The bytes cat is given: the plan file, and all the program writes to
# standard output with "CONS:" (its dialogue and the plan).
"$program" <disk-n >/dev/null
cp plan.txt source.txt
"$program" <cons-n >cons.out
echo "plan: $count waypoints, $(stat -c %s source.txt) bytes in the file, $(stat -c %s cons.out) on standard output"
python3 -c 'import sys; sys.exit(open("source.txt", "rb").read() not in open("cons.out", "rb").read())' ||
    { echo "CONS: wrote another plan than the file" >&2; exit 1; }
sync

hyperfine --style none --runs "$runs" --warmup 1 --export-json times.json \
    -n disk-n '"$PROGRAM" <disk-n >/dev/null' \
    -n disk-0 '"$PROGRAM" <disk-0 >/dev/null' \
    -n cat-disk 'cat source.txt >copy.txt' \
    -n pipe-n '"$PROGRAM" <cons-n | wc -c >/dev/null' \
    -n pipe-0 '"$PROGRAM" <cons-0 | wc -c >/dev/null' \
    -n cat-pipe 'cat cons.out | wc -c >/dev/null' \
    -n file-n '"$PROGRAM" <cons-n >cons-file.out' \
    -n file-0 '"$PROGRAM" <cons-0 >cons-file.out' \
    -n cat-file 'cat cons.out >cat-file.out' \
    -n tone-off '"$PROGRAM" <small | cat >/dev/null' \
    -n tone-auto 'FLIGHTPLAN_TONE=auto "$PROGRAM" <small | cat >/dev/null' \
    >/dev/null

python3 - times.json <<'PY'
import json, sys
mean = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
def ratio(label, run, base, reference, goal):
    extra = mean[run] - mean[base]
    print(f"{label:<34} {extra:7.3f} s   cat {mean[reference]:7.3f} s   ratio {extra / mean[reference]:5.2f}   (goal {goal})")
ratio("plan into a disk file", "disk-n", "disk-0", "cat-disk", "at most 1.2")
ratio("CONS: into a pipe (wc -c)", "pipe-n", "pipe-0", "cat-pipe", "at most 1.5")
ratio("CONS: into a file", "file-n", "file-0", "cat-file", "at most 1.5")
print(f"{'5 waypoints, FLIGHTPLAN_TONE=off':<34} {mean['tone-off'] * 1000:7.1f} ms")
print(f"{'5 waypoints, FLIGHTPLAN_TONE=auto':<34} {mean['tone-auto'] * 1000:7.1f} ms   (the beep's fixed wait included)")
PY

peak() { /usr/bin/time -f %M -o peak "$program" <"$1" >/dev/null && cat peak; }
printf 'small.txt\n1234\n1000\n' >thousand
echo "peak memory: $(peak disk-n) KiB for $count waypoints, $(peak thousand) KiB for 1000"
