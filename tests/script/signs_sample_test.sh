#!/usr/bin/env bash
# Inventorying signs on the sample as it ships, in two runs of one sample
# folder. The first run opens the sample's roadway location calibration
# through the Image menu; on record 5 of set 1 a click on the roadway
# picture is taken as the end point of a "Stop" and ADDed; then the "Guard
# Rail" that an earlier run started at image 2400 is ended at a clicked
# point of the image on show and ADDed. Set 1 and the item configuration
# are saved. The signs file holds both new records with their milepoints
# and positions; the second run reads both back: the rail is no longer
# started, and set 1 saved again holds the same lines.
#   signs_sample_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd --drive-c
file=DATA/1/signinv.001
lines_before=$(wc -l <"$file")

cat >"$work/first.kvs" <<EOF
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 4
COMMAND 40339
FILE ${work}/sample/DATA/roadway.txt
COMMAND 40009
TEXT ID_SIGNS_INPUT1 1078
TEXT ID_SIGNS_INPUT1 1102
MODELESS ID_SIGNS_INPUT1 PRESS 1078
MOUSE ZEL319WClass DOWN 510 210
MOUSE ZEL319WClass UP 510 210
MODELESS ID_SIGNS_EDIT PRESS 2684
TEXT ID_SIGNS_EDIT 2677
MODELESS ID_SIGNS_EDIT PRESS 1
MODELESS ID_SIGNS_INPUT1 PRESS 1102
TEXT ID_SIGNS_EDIT 2674
MOUSE ZEL319WClass DOWN 450 180
MOUSE ZEL319WClass UP 450 180
MODELESS ID_SIGNS_EDIT PRESS 2684
TEXT ID_SIGNS_EDIT 2677
MODELESS ID_SIGNS_EDIT PRESS 1
TEXT ID_SIGNS_INPUT1 1102
COMMAND 40014 SignsWClass
COMMAND 40136
FILE ${work}/sample/DATA/SAMPLE.c13
QUIT
EOF
KORVANE_SCRIPT="$work/first.kvs" timeout "$run_limit" "$korvane" 2>"$work/first.err" || { cat "$work/first.err"; exit 1; }
status=0
fail() { echo "$1"; status=1; }
expect() { grep -qxF -- "$2" "$1" || fail "$(basename "$1") does not hold: $2"; }
expect "$work/first.err" "TEXT ID_SIGNS_INPUT1 1078|1-Stop"
expect "$work/first.err" "TEXT ID_SIGNS_INPUT1 1102|S 25-Guard Rail"
expect "$work/first.err" "TEXT ID_SIGNS_INPUT1 1102|25-Guard Rail"
# The milepoints the panel showed: the stop's point, the rail's start (the
# milepoint of its start image, 2400, record 5's first) and its end.
texts=$(grep '^TEXT ID_SIGNS_EDIT 267[47]|' "$work/first.err" | sed 's/^TEXT ID_SIGNS_EDIT 267[47]|//')
stop_mp=$(sed -n 1p <<<"$texts")
rail_start=$(sed -n 2p <<<"$texts")
rail_end=$(sed -n 3p <<<"$texts")
[ "$rail_start" = "11.250" ] || fail "the rail's start milepoint: '$rail_start'"
awk -v s="$stop_mp" -v e="$rail_end" 'BEGIN { exit !(s > 11.25 && s < 11.35 && e > 11.25 && e < 11.35) }' ||
  fail "the located points' milepoints: stop '$stop_mp', rail end '$rail_end'"
# Saved: two lines more in signinv.001, the stop and the rail last, with
# the milepoints and the positions (radians) the panel gave them.
[ "$(wc -l <"$file")" = "$((lines_before + 2))" ] || fail "signinv.001 holds $(wc -l <"$file") lines"
# Field n of a record line (1 the item number).
field() { awk -F'!' -v n="$2" '{ print $(n + 1) }' <<<"$1"; }
stop=$(tail -n 2 "$file" | head -n 1)
rail=$(tail -n 1 "$file")
case "$stop" in '!0!Stop!R1-1!STOP!'*) ;; *) fail "the stop's record: ${stop:0:60}" ;; esac
case "$rail" in '!24!Guard Rail!GR!'*) ;; *) fail "the rail's record: ${rail:0:60}" ;; esac
for r in "$stop" "$rail"; do
  [ "$(field "$r" 34)" = 2400 ] || fail "the start image of ${r:0:20}: $(field "$r" 34)"
  for n in 43 44 45 46; do
    awk -v v="$(field "$r" $n)" 'BEGIN { exit !(v > 0.6 && v < 0.7 || v < -2.1 && v > -2.2) }' ||
      fail "position field $n of ${r:0:20}: $(field "$r" $n)"
  done
done
[ "$(field "$stop" 41)" = "${stop_mp}000" ] && [ "$(field "$stop" 42)" = "${stop_mp}000" ] ||
  fail "the stop's milepoints: $(field "$stop" 41) $(field "$stop" 42)"
[ "$(field "$rail" 41)" = "11.250000" ] && [ "$(field "$rail" 42)" = "${rail_end}000" ] ||
  fail "the rail's milepoints: $(field "$rail" 41) $(field "$rail" 42)"
grep -qE '^(MESSAGE|SCRIPT) ' "$work/first.err" && { grep -E '^(MESSAGE|SCRIPT) ' "$work/first.err"; status=1; }

# The second run reads set 1 and the item configuration back: the rail is
# no longer started, and set 1 saved again holds the same lines.
cp "$file" "$work/signinv.first"
printf '%s\n' 'PRESS 1' 'PRESS 7' 'COMMAND 40003' 'CLICKROW 4' 'COMMAND 40009' 'TEXT ID_SIGNS_INPUT1 1102' \
  'COMMAND 40014 SignsWClass' 'QUIT' >"$work/second.kvs"
KORVANE_SCRIPT="$work/second.kvs" timeout "$run_limit" "$korvane" 2>"$work/second.err" || { cat "$work/second.err"; exit 1; }
expect "$work/second.err" "TEXT ID_SIGNS_INPUT1 1102|25-Guard Rail"
cmp -s "$file" "$work/signinv.first" || fail "set 1's signs read and saved again differ: $(diff "$work/signinv.first" "$file" | head -5)"
grep -qE '^(MESSAGE|SCRIPT) ' "$work/second.err" && { grep -E '^(MESSAGE|SCRIPT) ' "$work/second.err"; status=1; }
if [ $status -ne 0 ]; then
  echo "--- first run:"; cat "$work/first.err"
  echo "--- second run:"; cat "$work/second.err"
  exit 1
fi
echo "ok: a stop located through the shipped calibration and the started guard rail ended, saved and read back"
