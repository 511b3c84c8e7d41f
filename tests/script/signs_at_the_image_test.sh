#!/usr/bin/env bash
# The sign inventory at the image on show, on the sample as it ships. With
# the sample's roadway location calibration open, a click on the roadway
# picture right of the calibration's centre line shows a positive offset in
# the point box, a click left of it a negative one. The "Guard Rail" that an
# earlier run started at image 2400 (00:01:20:00) shows that start image in
# its entry dialog, and its "Edge(ft)" gives the distance between the two
# points, as it does after a press dragged from one to the other; three
# steps on, a point clicked there and taken as the end gives the image on
# show as the end image.
#   signs_at_the_image_test.sh KORVANE MAKE_SAMPLE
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
MOUSE ZEL319WClass DOWN 510 210
MOUSE ZEL319WClass UP 510 210
TEXT ROADWAY_IMAGE_MILEPOINT_LAT_LON 2659
MOUSE ZEL319WClass DOWN 300 210
MOUSE ZEL319WClass UP 300 210
TEXT ROADWAY_IMAGE_MILEPOINT_LAT_LON 2659
MODELESS ID_SIGNS_INPUT1 PRESS 1102
TEXT ID_SIGNS_EDIT 2680
MODELESS ID_SIGNS_EDIT PRESS 1254
TEXT ID_SIGNS_EDIT 1255
MOUSE ZEL319WClass DOWN 300 210
MOUSE ZEL319WClass MOVE 400 212
MOUSE ZEL319WClass MOVE 510 210
MOUSE ZEL319WClass UP 510 210
MODELESS ID_SIGNS_EDIT PRESS 1254
TEXT ID_SIGNS_EDIT 1255
MODELESS ID_SIGNS_EDIT PRESS 2
MODELESS DIGITIZE_CONTROL PRESS 1029
MODELESS DIGITIZE_CONTROL PRESS 1029
MODELESS DIGITIZE_CONTROL PRESS 1029
FRAMES
MODELESS ID_SIGNS_INPUT1 PRESS 1102
MOUSE ZEL319WClass DOWN 450 180
MOUSE ZEL319WClass UP 450 180
MODELESS ID_SIGNS_EDIT PRESS 2684
TEXT ID_SIGNS_EDIT 2681
MODELESS ID_SIGNS_EDIT PRESS 2
QUIT
PRESS 7
EOF2
KORVANE_SCRIPT="$work/run.kvs" timeout "$run_limit" "$korvane" 2>"$work/run.err" || { cat "$work/run.err"; exit 1; }
status=0
fail() { echo "$1"; status=1; }
boxes=$(sed -n 's/^TEXT ROADWAY_IMAGE_MILEPOINT_LAT_LON 2659|//p' "$work/run.err")
right=$(sed -n 1p <<<"$boxes" | sed -n 's/.* \(-\{0,1\}[0-9.]*\)ft$/\1/p')
left=$(sed -n 2p <<<"$boxes" | sed -n 's/.* \(-\{0,1\}[0-9.]*\)ft$/\1/p')
awk -v r="$right" -v l="$left" 'BEGIN { exit !(r != "" && l != "" && r + 0 > 0.5 && l + 0 < -0.5) }' ||
  fail "the point box's offsets: right of the centre line '$right', left of it '$left' ($boxes)"
# "Edge(ft)" copies the distance between the last two points: the two
# clicked, then a press dragged along the row from one to the other. Each
# offset is shown to a tenth of a foot: the distance lies within a tenth of
# their difference.
edges=$(sed -n 's/^TEXT ID_SIGNS_EDIT 1255|//p' "$work/run.err")
for edge in $(sed -n 1p <<<"$edges") $(sed -n 2p <<<"$edges"); do
  awk -v r="$right" -v l="$left" -v e="$edge" 'BEGIN { d = r - l; exit !(e != "" && e - d < 0.11 && d - e < 0.11) }' ||
    fail "Edge(ft) '$edge' is not the distance between the points at '$left' and '$right' ft (Edge(ft) after the clicks and the drag: $edges)"
done
[ "$(wc -l <<<"$edges")" -eq 2 ] || fail "two Edge(ft) texts: $edges"
start=$(sed -n 's/^TEXT ID_SIGNS_EDIT 2680|//p' "$work/run.err")
[ "$start" = "00:01:20:00" ] || fail "the started rail's start image: '$start'"
shown=$(sed -n 's/^FRAMES \([0-9:]*\) .*/\1/p' "$work/run.err")
end=$(sed -n 's/^TEXT ID_SIGNS_EDIT 2681|//p' "$work/run.err")
[ -n "$shown" ] && [ "$shown" != "00:01:20:00" ] || fail "the steps did not move the pictures: '$shown'"
[ "$end" = "$shown" ] || fail "the end image '$end' is not the image on show '$shown'"
grep -qE '^(MESSAGE|SCRIPT) ' "$work/run.err" && { grep -E '^(MESSAGE|SCRIPT) ' "$work/run.err"; status=1; }
if [ $status -ne 0 ]; then
  echo "--- run:"; cat "$work/run.err"
  exit 1
fi
echo "ok: the point box gives the signed offset, Edge(ft) the distance between the points, the rail its start image and the end the image on show"
