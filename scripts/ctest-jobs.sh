# shellcheck shell=bash
# Sourced by scripts/test and scripts/test-cross. `ctest_jobs FOLDER` writes
# the resource spec for the tests of build folder FOLDER and prints ctest's
# options to run them by it: one a core ("cpus" in tests/CMakeLists.txt, a
# slot a core), and those that only wait for a time limit ("waits") beside
# them.
ctest_jobs() {
  local spec=$1/test-resources.json cores
  cores=$(nproc)
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpus": [{"id": "0", "slots": %d}], "waits": [{"id": "0", "slots": 8}]}]}\n' "$cores" >"$spec"
  echo --parallel "$((cores + 8))" --resource-spec-file "$spec"
}
