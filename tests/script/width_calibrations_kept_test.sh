#!/usr/bin/env bash
# The stored width calibrations stay in "allcalib.txt" whatever the current
# one is doing when the program closes. The first run records two on camera
# 1's picture beside the sample's "left lane" and "right lane", then either
# starts a third with command 40028 and quits before its first line
# ("unfinished"), or switches camera 2 off on the image control panel, which
# suspends the current one ("camera-off"), and quits. The second run picks
# each of the four by its marker and measures with it: a sideways right drag
# at row 175, 50 px then 90 px long.
#   "left lane":  lines 200 px and 360 px, 12 ft both: 12 / 280 ft a pixel
#                 half way, 2.1 ft and 3.9 ft;
#   "right lane": 180 px and 370 px, 12 ft: 2.2 ft and 3.9 ft;
#   "test width": 120 px for 10 ft at row 100, 240 px for 12 ft at row 250:
#                 3.1 ft and 5.5 ft;
#   "far right":  300 px for 9 ft at row 130, 200 px for 7 ft at row 220:
#                 8 / 250 ft a pixel half way, 1.6 ft and 2.9 ft.
# The right lane is picked first, so that a lost left lane (the one current
# at the restart) cannot pass for itself.
#   width_calibrations_kept_test.sh KORVANE MAKE_SAMPLE unfinished|camera-off
set -u
korvane=$1
make_sample=$2
case=$3
. "$(dirname "$0")/sample_work.sh"
sample_work --cd
image=ZEL319WClass
box=ROADWAY_IMAGE_SIGN_HEIGHT

# measure: a sideways right drag from column 400 at row 175 to columns 450 and 490.
measure() {
  printf '%s\n' "MOUSE $image DOWN 400 175 RIGHT" "MOUSE $image MOVE 450 175" "TEXT $box 2738" \
    "MOUSE $image MOVE 490 176" "TEXT $box 2738" "MOUSE $image UP 490 176 RIGHT"
}
# record X1 X2 ROW1 FEET1 X3 X4 ROW2 FEET2 NAME: a width calibration by command 40028.
record() {
  printf '%s\n' 'COMMAND 40028' \
    "MOUSE $image DOWN $1 $3 RIGHT" "MOUSE $image MOVE $(($1 + 10)) $3" "MOUSE $image UP $2 $3 RIGHT" \
    "SET 1252 $4" 'PRESS 1' \
    "MOUSE $image DOWN $5 $7 RIGHT" "MOUSE $image MOVE $(($5 + 10)) $7" "MOUSE $image UP $6 $7 RIGHT" \
    "SET 1252 $8" 'PRESS 1' "SET 1252 $9" 'PRESS 1'
}
# pick X Y: a right press and release on a marker.
pick() { printf '%s\n' "MOUSE $image DOWN $1 $2 RIGHT" "MOUSE $image UP $1 $2 RIGHT"; }

{
  printf '%s\n' 'PRESS 1' 'PRESS 7' 'COMMAND 40003' 'CLICKROW 1'
  record 420 540 100 10 330 570 250 12 'test width'
  record 600 900 130 9 650 850 220 7 'far right'
  case $case in
    unfinished) printf '%s\n' 'COMMAND 40028' ;;
    camera-off) printf '%s\n' 'MODELESS DIGITIZE_CONTROL PRESS 1889' ;;
  esac
  printf '%s\n' 'QUIT'
} >"$work/first.kvs"
KORVANE_SCRIPT="$work/first.kvs" timeout "$run_limit" "$korvane" 2>"$work/first.err" || { cat "$work/first.err"; exit 1; }
status=0
# The text form of a calibration made with cameras 1, 2 and 5 in the
# sample's 960 x 281 window, without its label.
cams="0 1 1 0 0 1 0 0 0 0 960 281"
left="$cams 12.000000 150 120 350 120 12.000000 40 230 400 230"
right="$cams 12.000000 620 120 800 120 12.000000 560 230 930 230"
made="$cams 10.000000 420 100 540 100 12.000000 330 250 570 250"
far="$cams 9.000000 600 130 900 130 7.000000 650 220 850 220"
# The current one first: what a cancel leaves (the first stored), or the
# suspended one with its kind; then all four stored. The settings keep the
# current one too, a suspended one with kind 0.
case $case in
  unfinished) current="1 $left left*lane" settings="1 $left" ;;
  camera-off) current="1 $far far*right" settings="0 $far" ;;
esac
saved=$(cat DATA/allcalib.txt)
want="allcalib $current 1 $left left*lane 1 $right right*lane 1 $made test*width 1 $far far*right "
[ "$saved" = "$want" ] || { echo "allcalib.txt holds: $saved"; status=1; }
kept=$(for n in $(seq 3967 3989); do value "$n"; done | tr '\n' ' ')
[ "$kept" = "$settings " ] || { echo "the settings' current calibration: $kept"; status=1; }

expect() {  # expect FILE LINE...: standard error of a run holds the lines, in this order
  local file=$1 line i=0
  shift
  local want=("$@")
  while [ $i -lt ${#want[@]} ] && IFS= read -r line; do
    [ "$line" = "${want[$i]}" ] && i=$((i + 1))
  done <"$file"
  [ $i -eq ${#want[@]} ] || { echo "$(basename "$file") does not hold (in order): ${want[$i]}"; status=1; }
}
{
  printf '%s\n' 'PRESS 1' 'PRESS 7' 'COMMAND 40003' 'CLICKROW 1'
  pick 957 231
  measure
  pick 3 231
  measure
  pick 3 251
  measure
  pick 957 131
  measure
  printf '%s\n' 'QUIT'
} >"$work/second.kvs"
KORVANE_SCRIPT="$work/second.kvs" timeout "$run_limit" "$korvane" 2>"$work/second.err" || { cat "$work/second.err"; exit 1; }
expect "$work/second.err" "TEXT $box 2738|Width=2.2ft" "TEXT $box 2738|Width=3.9ft" \
  "TEXT $box 2738|Width=2.1ft" "TEXT $box 2738|Width=3.9ft" \
  "TEXT $box 2738|Width=3.1ft" "TEXT $box 2738|Width=5.5ft" \
  "TEXT $box 2738|Width=1.6ft" "TEXT $box 2738|Width=2.9ft"
[ "$(grep -c "^TEXT $box 2738|" "$work/second.err")" = 8 ] || { echo "not eight measurements"; status=1; }
grep -q "Invalid Calibration" "$work/first.err" "$work/second.err" && { echo "a calibration was refused"; status=1; }
if grep -q '^SCRIPT ' "$work/first.err" "$work/second.err"; then grep '^SCRIPT ' "$work"/*.err; status=1; fi
if [ $status -ne 0 ]; then
  echo "--- first run:"; cat "$work/first.err"
  echo "--- second run:"; cat "$work/second.err"
  exit 1
fi
echo "ok ($case): four width calibrations kept over a restart, each measured with by its marker"
