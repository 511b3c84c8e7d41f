#!/usr/bin/env bash
# The edge distance of a sign taken from two points on the roadway picture.
# With the sample's roadway location calibration open on record 5, the
# "1-Stop" button's entry dialog open, two points clicked on one row of
# camera 1 (one each side of the centre line, each click its own press and
# release) and then a press dragged across the same row from one to the
# other: "Edge(ft)" copies the distance between the last two points each
# time, the sum of the offsets the two point boxes showed, never 0.0.
#   signs_edge_distance_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd --drive-c

cat >"$work/run.kvs" <<EOF2
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 4
COMMAND 40339
FILE ${work}/sample/DATA/roadway.txt
COMMAND 40009
MODELESS ID_SIGNS_INPUT1 PRESS 1078
MOUSE ZEL319WClass DOWN 300 210
MOUSE ZEL319WClass UP 300 210
TEXT ROADWAY_IMAGE_MILEPOINT_LAT_LON 2659
MOUSE ZEL319WClass DOWN 510 210
MOUSE ZEL319WClass UP 510 210
TEXT ROADWAY_IMAGE_MILEPOINT_LAT_LON 2659
MODELESS ID_SIGNS_EDIT PRESS 1254
TEXT ID_SIGNS_EDIT 1255
MOUSE ZEL319WClass DOWN 300 210
MOUSE ZEL319WClass MOVE 400 212
MOUSE ZEL319WClass MOVE 510 210
MOUSE ZEL319WClass UP 510 210
MODELESS ID_SIGNS_EDIT PRESS 1254
TEXT ID_SIGNS_EDIT 1255
MODELESS ID_SIGNS_EDIT PRESS 2
QUIT
PRESS 7
EOF2
KORVANE_SCRIPT="$work/run.kvs" timeout "$run_limit" "$korvane" 2>"$work/run.err" || { cat "$work/run.err"; exit 1; }
status=0
fail() { echo "$1"; status=1; }
boxes=$(sed -n 's/^TEXT ROADWAY_IMAGE_MILEPOINT_LAT_LON 2659|//p' "$work/run.err")
left=$(sed -n 1p <<<"$boxes" | sed -n 's/.* \(-\{0,1\}[0-9.]*\)ft$/\1/p')
right=$(sed -n 2p <<<"$boxes" | sed -n 's/.* \(-\{0,1\}[0-9.]*\)ft$/\1/p')
edges=$(sed -n 's/^TEXT ID_SIGNS_EDIT 1255|//p' "$work/run.err")
clicked=$(sed -n 1p <<<"$edges")
dragged=$(sed -n 2p <<<"$edges")
# The offsets are shown to a tenth of a foot each: the distance lies within
# a tenth of their difference.
for edge in "$clicked" "$dragged"; do
  awk -v r="$right" -v l="$left" -v e="$edge" \
    'BEGIN { d = r - l; exit !(r != "" && l != "" && e != "" && l + 0 < -0.5 && r + 0 > 0.5 && e - d < 0.11 && d - e < 0.11) }' ||
    fail "Edge(ft) '$edge' (clicked '$clicked', dragged '$dragged') is not the distance between the points at '$left' and '$right' ft"
done
grep -qE '^(MESSAGE|SCRIPT) ' "$work/run.err" && { grep -E '^(MESSAGE|SCRIPT) ' "$work/run.err"; status=1; }
if [ $status -ne 0 ]; then
  echo "--- run:"; cat "$work/run.err"
  exit 1
fi
echo "ok: Edge(ft) is the distance between the last two points, clicked ($clicked) or dragged ($dragged)"
