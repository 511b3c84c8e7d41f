#!/usr/bin/env bash
# A test of the fuzz harness: runs a target with a planted fault through
# run_fuzz.sh and succeeds only when that run fails with the expected report.
#   expect_fuzz_failure.sh RUN_FUZZ TARGET CORPUS "expected text"
set -uo pipefail
run=$1 target=$2 corpus=$3 expected=$4
artifacts=$(mktemp -d)
trap 'rm -rf "$artifacts"' EXIT
output=$("$run" "$target" "$corpus" 0 "$artifacts" -timeout=3 2>&1)
status=$?
if [ $status -eq 0 ]; then
  echo "$output"
  echo "the run passed although its target has a planted fault"
  exit 1
fi
if ! grep -qF -- "$expected" <<<"$output"; then
  echo "$output"
  echo "the run failed without the report: $expected"
  exit 1
fi
echo "the run failed as it should: $expected"
