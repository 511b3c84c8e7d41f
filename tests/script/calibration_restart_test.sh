#!/usr/bin/env bash
# Runs korvane twice in one sample folder: the first run picks the sample's
# right-hand lane-width calibration by its marker and sets the down-view
# image size; the second run starts from what the first saved and must save
# "allcalib.txt" and the size as they were left.
#   calibration_restart_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd

printf '%s\n' 'PRESS 1' 'PRESS 7' 'COMMAND 40003' 'CLICKROW 1' 'MOUSE ZEL319WClass DOWN 957 231 RIGHT' \
  'MOUSE ZEL319WClass UP 957 231 RIGHT' 'COMMAND 40264' 'SET 2352 10' 'SET 2353 25' 'PRESS 1' 'QUIT' >"$work/first.kvs"
KORVANE_SCRIPT="$work/first.kvs" timeout "$run_limit" "$korvane" 2>"$work/first.err" || { cat "$work/first.err"; exit 1; }
first=$(cat DATA/allcalib.txt)
size="$(value 4022) $(value 4023)"
case "$first" in
  "allcalib 1 0 1 1 0 0 1 0 0 0 0 960 281 12.000000 620 "*) ;;
  *) echo "first run saved: $first"; exit 1 ;;
esac
[ "$(echo "$first" | tr ' ' '\n' | grep -c 'lane$')" = 3 ] || { echo "not three calibrations: $first"; exit 1; }
[ "$size" = "10.000000 25.000000" ] || { echo "first run saved the size $size"; exit 1; }

printf '%s\n' 'PRESS 1' 'PRESS 7' 'QUIT' >"$work/second.kvs"
KORVANE_SCRIPT="$work/second.kvs" timeout "$run_limit" "$korvane" 2>"$work/second.err" || { cat "$work/second.err"; exit 1; }
[ "$(cat DATA/allcalib.txt)" = "$first" ] || { echo "allcalib.txt after the restart: $(cat DATA/allcalib.txt)"; exit 1; }
[ "$(value 4022) $(value 4023)" = "$size" ] || { echo "size after the restart: $(value 4022) $(value 4023)"; exit 1; }
if grep -q '^SCRIPT ' "$work/first.err" "$work/second.err"; then grep '^SCRIPT ' "$work"/*.err; exit 1; fi
echo "ok: allcalib.txt and the down-view size $size kept over a restart"
