#!/usr/bin/env bash
# Writes tests/data/sample_chain_checksums.txt anew from the build's own
# run of the sample's sensor chain (the test SampleChain.*): run it after
# the sample survey itself changed, on a tree whose outputs are known good.
#   scripts/sample_chain_checksums.sh [BUILD_DIR]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
"$here/tests/script/sample_copy.sh" --make "$build/tools/make_sample"
out=$(mktemp)
KV_CHAIN_CHECKSUMS_OUT=$out QT_QPA_PLATFORM=offscreen \
  "$build/tests/korvane_tests" --gtest_filter='SampleChain.*' >/dev/null || true
[ -s "$out" ] || { echo "the chain wrote no list" >&2; rm -f "$out"; exit 1; }
mv "$out" "$here/tests/data/sample_chain_checksums.txt"
cat "$here/tests/data/sample_chain_checksums.txt"
