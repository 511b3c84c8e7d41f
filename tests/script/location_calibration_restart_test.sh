#!/usr/bin/env bash
# Runs korvane twice in one sample folder: the first run records a roadway
# location calibration with the wizard without line scan (six marks with
# their distances, the two lane lines, the straight-ahead line) and saves it
# to a file; the second run starts with it loaded from the options, locates
# a clicked point in its box (a picture of the box and of the window), a
# drag measures the distance to a second point, and the file is read again
# through the Image menu.
#   location_calibration_restart_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd
cal="$work/sample/DATA/roadway.txt"
wizard=CALIBRATE_IMAGE_LOCATION_NO_LINESCAN

# The six marks on camera 1 (the middle third of the window), nearest first.
{
  printf '%s\n' 'PRESS 1' 'PRESS 7' 'COMMAND 40003' 'CLICKROW 1' 'COMMAND 40338' 'PRESS 1'
  set -- 2741 270 10 2669 240 15 2670 210 22 2671 180 35 2674 150 60 2677 125 120
  while [ $# -gt 0 ]; do
    printf '%s\n' "MODELESS $wizard PRESS $1" "MOUSE ZEL319WClass CLICK 480 $2" "SET 2739 $3" 'PRESS 1'
    shift 3
  done
  printf '%s\n' "MODELESS $wizard SET 2672 12" "MODELESS $wizard PRESS 2678" 'DRAG ZEL319WClass 450 150 510 150' \
    "MODELESS $wizard SET 2675 12" "MODELESS $wizard PRESS 2679" 'DRAG ZEL319WClass 350 260 610 260' \
    "MODELESS $wizard PRESS 2680" 'MOUSE ZEL319WClass CLICK 480 200' \
    "SNAPSHOT $work/wizard.png $wizard" "MODELESS $wizard PRESS 2658" "FILE $cal" 'QUIT'
} >"$work/first.kvs"
KORVANE_SCRIPT="$work/first.kvs" timeout "$run_limit" "$korvane" 2>"$work/first.err" || { cat "$work/first.err"; exit 1; }
expected=$(printf '%s\r\n' KorvaneII_Location_Measurements_Calibrations '1 1 0 0 1 0 0 0 ' '960 281' \
  '480 270 10.000000' '480 240 15.000000' '480 210 22.000000' '480 180 35.000000' '480 150 60.000000' \
  '480 125 120.000000' '12.000000 450 150 510 150' '12.000000 350 260 610 260' '480')
[ "$(cat "$cal" 2>/dev/null)" = "$expected" ] || { echo "saved calibration:"; cat -A "$cal"; cat "$work/first.err"; exit 1; }
if grep -q '^MESSAGE ' "$work/first.err"; then grep '^MESSAGE ' "$work/first.err"; exit 1; fi

# After the restart: a press 30 pixels right of the line on the row of the
# 22-foot mark, a drag along the row, the release, and the file read again.
box=ROADWAY_IMAGE_MILEPOINT_LAT_LON
printf '%s\n' 'PRESS 1' 'PRESS 7' 'COMMAND 40003' 'CLICKROW 1' 'MOUSE ZEL319WClass DOWN 510 210' "TEXT $box 2659" \
  "SNAPSHOT $work/point_box.png $box" "SNAPSHOT $work/point.png ZEL319WClass" 'MOUSE ZEL319WClass MOVE 560 212' \
  "TEXT $box 2659" 'MOUSE ZEL319WClass MOVE 560 230' "TEXT $box 2659" 'MOUSE ZEL319WClass UP 560 230' \
  'COMMAND 40339' "FILE $cal" 'QUIT' >"$work/second.kvs"
KORVANE_SCRIPT="$work/second.kvs" timeout "$run_limit" "$korvane" 2>"$work/second.err" || { cat "$work/second.err"; exit 1; }
texts=$(grep "^TEXT $box 2659|" "$work/second.err" | sed "s/^TEXT $box 2659|//")
first=$(echo "$texts" | sed -n 1p)
second=$(echo "$texts" | sed -n 2p)
third=$(echo "$texts" | sed -n 3p)
# The point: a milepoint, a position and its offset right of the line.
case "$first" in
  *mi\ \ \ Lat:*\ \ Lon:*\ \ [0-9]*.[0-9]ft) ;;
  *) echo "point box: $first"; cat "$work/second.err"; exit 1 ;;
esac
offset=$(echo "$first" | sed 's/.*  \([0-9.]*\)ft$/\1/')
awk -v f="$offset" 'BEGIN { exit !(f > 0.5 && f < 12) }' || { echo "the point's offset: $offset"; exit 1; }
# The drag: the same row, a distance of some feet.
case "$second" in
  *mi\ \ \ Lat:*\ \ Lon:*ft) ;;
  *) echo "drag box: $second"; exit 1 ;;
esac
feet=$(echo "$second" | sed 's/.*  \([0-9.]*\)ft$/\1/')
awk -v f="$feet" 'BEGIN { exit !(f > 0.5 && f < 20) }' || { echo "distance between the points: $feet"; exit 1; }
# Twenty pixels below the pressed row the box no longer follows.
[ "$third" = "$second" ] || { echo "the box followed out of the band: $third"; exit 1; }
for f in wizard.png point_box.png point.png; do [ -s "$work/$f" ] || { echo "no $f"; exit 1; }; done
if grep -qE '^(MESSAGE|SCRIPT) ' "$work/second.err"; then grep -E '^(MESSAGE|SCRIPT) ' "$work/second.err"; exit 1; fi
if grep -q '^SCRIPT ' "$work/first.err"; then grep '^SCRIPT ' "$work/first.err"; exit 1; fi
grep -q "^FILEDIALOG READ LOCATION MEASUREMENTS CONFIGURATION VALUES|" "$work/second.err" ||
  { echo "no open dialog"; exit 1; }
[ -n "${KV_KEEP_PICTURES:-}" ] && cp "$work"/*.png "$KV_KEEP_PICTURES/"
echo "ok: calibration saved, point located ($first), drag measured $feet ft"
