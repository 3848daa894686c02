#!/usr/bin/env python3
"""Checks a plan file of flightplan-file without holding it in memory.

    check_plan_file.py PLAN WAYPOINTS CODE_TEXT [REFERENCE]

The file must be the two heading lines, WAYPOINTS catalogue lines (no two in a
row alike, the first not the Sol line), an empty line and the code line with
CODE_TEXT (the printed code, e.g. " 1234 "), every line ending in CR LF and
nothing after the last. REFERENCE, a plan of the same code with fewer
waypoints, must agree with the waypoint lines it has.
"""
import sys

HEADING = b"THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:"
RULE = b"------------------------------------------------------"


def fail(message):
    print("plan file check: " + message)
    sys.exit(1)


def lines(path):
    with open(path, "rb") as f:
        rest = b""
        while True:
            block = f.read(1 << 22)
            if not block:
                break
            block = rest + block
            parts = block.split(b"\r\n")
            rest = parts.pop()
            yield from parts
        if rest:
            fail("bytes after the last line end: %r" % rest[:40])


def main():
    path, count, code = sys.argv[1], int(sys.argv[2]), sys.argv[3].encode()
    reference = None
    if len(sys.argv) > 4:
        reference = list(lines(sys.argv[4]))[2:-2]
    it = lines(path)
    if next(it) != HEADING or next(it) != RULE:
        fail("heading lines")
    previous = None
    waypoints = 0
    seen = set()
    for line in it:
        if line == b"":
            break
        if waypoints == 0 and line.startswith(b"Sol "):
            fail("the first waypoint is the Sol line")
        if line == previous:
            fail("waypoint %d repeats the one before" % (waypoints + 1))
        if reference is not None and waypoints < len(reference) and line != reference[waypoints]:
            fail("waypoint %d differs from the shorter plan" % (waypoints + 1))
        seen.add(line)
        previous = line
        waypoints += 1
    if waypoints != count:
        fail("%d waypoint lines, %d wanted" % (waypoints, count))
    last = list(it)
    if last != [b"The Generation Code for this Plan is: " + code]:
        fail("code line: %r" % last[:2])
    print("plan file check: %d waypoint lines, %d different systems, CR LF throughout" % (waypoints, len(seen)))


if __name__ == "__main__":
    main()
