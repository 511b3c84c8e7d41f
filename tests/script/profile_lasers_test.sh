#!/usr/bin/env bash
# The profile lasers on the sample: set 1's van carried a clearance laser, a
# drop-off scanner and a macrotexture laser; selecting the set builds their
# indexes. On record 3 (images 2100 on) the clearance, drop-off and
# macrotexture windows open (40283, 40322, 40328) and follow the images as
# they are stepped on (their pictures change); the clearance report of the
# record (40326, thresholds 15 ft and 25 ft) holds the bridge of 14.2 ft over
# 25 ft; the features list (40327) holds it too, and clicking it shows the
# images 50 frames before it (the record's first image, 2100). The list is
# read from a file of the command's own, gone once it is shown.
#   profile_lasers_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --tools script --keep KEEP --cd

cat >"$work/lasers.kvs" <<SCRIPT
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 2
FRAMES
COMMAND 40283
COMMAND 40322
COMMAND 40328
SNAPSHOT $work/vertical_0.png VerticalClearanceWClass
SNAPSHOT $work/dropoff_0.png DropoffWClass
SNAPSHOT $work/texture_0.png MacrotextureWClass
MODELESS DIGITIZE_CONTROL SET 2203 330
MODELESS DIGITIZE_CONTROL PRESS 1029
SNAPSHOT $work/vertical_1.png VerticalClearanceWClass
SNAPSHOT $work/dropoff_1.png DropoffWClass
MODELESS DIGITIZE_CONTROL SET 2203 3300
MODELESS DIGITIZE_CONTROL PRESS 1029
SNAPSHOT $work/dropoff_2.png DropoffWClass
SNAPSHOT $work/texture_2.png MacrotextureWClass
CLICKROW 2
COMMAND 40326
FILE $work/clearance.txt
SET 2594 15
SET 2596 25
PRESS 1
SET 2601 ,
CHECK 2604 1
CHECK 2605 1
CHECK 2606 1
PRESS 1
COMMAND 40327
PRESS 1
MODELESS DIGITIZE_CONTROL SET 2203 330
MODELESS DIGITIZE_CONTROL PRESS 1029
FRAMES
MODELESS VERTICAL_FEATURES_LIST CLICKITEM 2607 1
FRAMES
TEXT VERTICAL_FEATURES_LIST 2607
QUIT
SCRIPT
# A features list another run left in the data folder: the list command
# shows its own and never writes, reads or removes this one.
printf 'another run\r\n' >DATA/Vertical_Clearances_List.tmp
KORVANE_SCRIPT="$work/lasers.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr" || { cat "$work/stderr"; exit 1; }
status=0
fail() { echo "$1"; status=1; }
messages=$(grep -E '^(SCRIPT|MESSAGE) ' "$work/stderr")
[ -z "$messages" ] || fail "unexpected lines: $messages"
for f in image_vert_l vert_fil image_dropoff dropoff image_macrotexture macrotexture; do
  [ -s "DATA/1/$f.001" ] || fail "DATA/1/$f.001 was not built"
done
for f in vertical_0 vertical_1 dropoff_0 dropoff_1 dropoff_2 texture_0 texture_2; do
  [ -s "$work/$f.png" ] || fail "no picture $f.png"
done
# The images moved on: the clearance ahead now holds the bridge, the edge
# lost its drop and the texture its depth.
cmp -s "$work/vertical_0.png" "$work/vertical_1.png" && fail "the clearance window did not follow the images"
cmp -s "$work/dropoff_0.png" "$work/dropoff_2.png" && fail "the drop-off window did not follow the images"
cmp -s "$work/texture_0.png" "$work/texture_2.png" && fail "the macrotexture window did not follow the images"
# One report line: line number, milepoint, offset, length 25.0 ft, 14.2 ft.
[ -f "$work/clearance.txt" ] || fail "no clearance report"
lines=$(wc -l <"$work/clearance.txt")
[ "$lines" = 1 ] || fail "the report has $lines lines, not 1"
awk -F, '{ sub(/\r$/, ""); if ($1 + 0 != 1 || $4 + 0 != 25.0 || $5 + 0 != 14.2) bad = 1 } END { exit bad }' \
  "$work/clearance.txt" || fail "the report line is not the bridge: $(cat "$work/clearance.txt")"
grep -q $'\r$' "$work/clearance.txt" || fail "the report line does not end in CR LF"
# The list shows the bridge (number, clearance, length, set 1), and the
# file it was read from is gone, the name it was made beside never written.
row=$(grep '^TEXT VERTICAL_FEATURES_LIST 2607|' "$work/stderr")
echo "$row" | grep -Eq '\| +1 +14\.2 +25\.0 +1 ' || fail "the list does not hold the bridge: $row"
[ "$(cat DATA/Vertical_Clearances_List.tmp)" = $'another run\r' ] ||
  fail "another run's features list was touched: $(cat -A DATA/Vertical_Clearances_List.tmp)"
leftover=$(ls DATA | grep -i 'Vertical_Clearances_List.tmp.' || true)
[ -z "$leftover" ] || fail "the features list file was left behind: $leftover"
# FRAMES after the record's click, after the step and after the list click.
frames=$(grep '^FRAMES' "$work/stderr")
[ "$(echo "$frames" | wc -l)" = 3 ] || fail "not three FRAMES lines"
first=$(echo "$frames" | sed -n 1p)
stepped=$(echo "$frames" | sed -n 2p)
clicked=$(echo "$frames" | sed -n 3p)
[ "$first" != "$stepped" ] || fail "the images did not step"
[ "$first" = "$clicked" ] || fail "the feature's click did not show image 2100: $clicked"
[ $status -eq 0 ] || { echo "--- standard error:"; cat "$work/stderr"; exit 1; }
echo "ok: the laser windows followed the images, the report and the list hold the bridge"
