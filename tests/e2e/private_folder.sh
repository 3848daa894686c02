#!/bin/sh
# The file program's tests that run it under other rights, with the built
# programs and the tests' folders inside a folder only its owner may enter,
# as in a clone in /root or in a mktemp -d folder: where the build lies and
# who runs the tests must not matter.
set -eu
tests=$1
programs=$2
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
cp "$programs/flightplan-file" "$programs/flightplan-screen" "$private/"
FLIGHTPLAN_BIN_DIR=$private TMPDIR=$private "$tests" \
  --gtest_filter='FileProgram.AReadOnlyFileIsRefusedAndKept:FileProgram.WritesThePlanBytesAndNamesTheFile'
