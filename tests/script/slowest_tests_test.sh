#!/usr/bin/env bash
# The test command's closing list of slowest tests, on a log of a few
# thousand results (longer than a pipe holds): it ends with status 0 under
# pipefail and lists the ten slowest, slowest first.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in $(seq 1 3000); do
  printf '%4d/3000 Test #%d: unit.case_number_%d ..........   Passed  %d.%02d sec\n' \
    "$i" "$i" "$i" $((i % 997)) $((i % 100))
done >"$work/tests.log"
echo "   Start 12: not a result line" >>"$work/tests.log"
status=0
bash -o pipefail -c '"$0" "$1" >"$2"' "$script" "$work/tests.log" "$work/out" || status=$?
[[ $status == 0 ]] || { echo "exit status $status"; exit 1; }
[[ $(wc -l <"$work/out") == 10 ]] || { echo "not ten lines:"; cat "$work/out"; exit 1; }
first=$(head -n 1 "$work/out")
[[ $first == "    996.96  unit.case_number_996" ]] \
  || { echo "first line: $first"; cat "$work/out"; exit 1; }
sort -rn -k1,1 -c <"$work/out" || { echo "not slowest first"; exit 1; }
echo ok
