# shellcheck shell=bash
# Sourced by the scripts that build a folder: hold_build_folder FOLDER takes
# the folder's lock for the rest of the script, so that a folder is built by
# one build at a time. scripts/test builds the later passes' folders ahead,
# in the background; a pass that comes to its folder first waits here until
# that build is over.
hold_build_folder() {
  mkdir -p "$1"
  exec 8>"$1/.build-lock"
  flock 8
}
