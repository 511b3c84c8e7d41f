#!/usr/bin/env bash
# slowest_tests.sh LOG...: the ten slowest tests of ctest logs, from their
# result lines, slowest first. Every line is read to its end (no early
# close of a pipe), so it succeeds under pipefail on logs of any length.
set -euo pipefail
sed -nE 's/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: ([^ ]+) .* ([0-9]+\.[0-9]+) sec$/\2 \1/p' "$@" |
  sort -rn | awk 'NR <= 10 { printf "  %8.2f  %s\n", $1, $2 }'
