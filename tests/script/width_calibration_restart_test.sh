#!/usr/bin/env bash
# A width calibration made on the sample's pictures, in two runs of one
# sample folder. The first run records it with command 40028 on camera 1's
# picture: the first line 120 px long at row 100 for 10 feet, the second 240
# px long at row 250 for 12 feet, named "test width"; then a sideways right
# drag at row 175, half way between the lines, measures with it: there a
# pixel is (10 + 12) / 2 feet over (120 + 240) / 2 pixels, 11 / 180 feet, so
# 50 px read 3.1 ft and 90 px 5.5 ft as the drag goes on. The second run
# starts with it current, picks the sample's right-lane calibration by its
# marker (the same drag reads 12 ft over 275 px: 3.9 ft) and then the new one
# by its marker at the left edge beside its longer line (5.5 ft again).
#   width_calibration_restart_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd
image=ZEL319WClass
box=ROADWAY_IMAGE_SIGN_HEIGHT

# A sideways right drag from column 400 at row 175 to columns 450 and 490.
measure() {
  printf '%s\n' "MOUSE $image DOWN 400 175 RIGHT" "MOUSE $image MOVE 450 175" "TEXT $box 2738" \
    "MOUSE $image MOVE 490 176" "TEXT $box 2738" "MOUSE $image UP 490 176 RIGHT"
}
{
  printf '%s\n' 'PRESS 1' 'PRESS 7' 'COMMAND 40028' 'COMMAND 40003' 'CLICKROW 1' 'COMMAND 40028' \
    "MOUSE $image DOWN 420 100 RIGHT" "MOUSE $image MOVE 480 102" "MOUSE $image UP 540 104 RIGHT" \
    'TEXT ID_ENTER_FEET 1288' 'SET 1252 10' 'PRESS 1' \
    "MOUSE $image DOWN 330 250 RIGHT" "MOUSE $image MOVE 450 250" "MOUSE $image UP 570 247 RIGHT" \
    'TEXT ID_ENTER_FEET 1288' 'SET 1252 12' 'PRESS 1' \
    'TEXT ID_ENTER_FEET 1288' 'SET 1252 test width' 'PRESS 1'
  measure
  printf '%s\n' 'QUIT'
} >"$work/first.kvs"
KORVANE_SCRIPT="$work/first.kvs" timeout "$run_limit" "$korvane" 2>"$work/first.err" || { cat "$work/first.err"; exit 1; }
status=0
expect() {  # expect FILE LINE...: standard error of a run holds the lines, in this order
  local file=$1 line i=0
  shift
  local want=("$@")
  while [ $i -lt ${#want[@]} ] && IFS= read -r line; do
    [ "$line" = "${want[$i]}" ] && i=$((i + 1))
  done <"$file"
  [ $i -eq ${#want[@]} ] || { echo "$(basename "$file") does not hold (in order): ${want[$i]}"; status=1; }
}
expect "$work/first.err" "MESSAGE |ERROR. Open Image Window First" \
  "TEXT ID_ENTER_FEET 1288|Enter Width for First Horizontal Line (feet):" \
  "TEXT ID_ENTER_FEET 1288|Enter Width for Second Horizontal Line (feet):" \
  "TEXT ID_ENTER_FEET 1288|Enter Calibration Name:" \
  "TEXT $box 2738|Width=3.1ft" "TEXT $box 2738|Width=5.5ft"
grep -q "Invalid Calibration" "$work/first.err" && { echo "the calibration was refused"; status=1; }
# Saved as the current calibration first and stored after the sample's two.
made="1 0 1 1 0 0 1 0 0 0 0 960 281 10.000000 420 100 540 100 12.000000 330 250 570 250 test*width"
saved=$(cat DATA/allcalib.txt)
case "$saved" in
  "allcalib $made "*"right*lane $made ") ;;
  *) echo "allcalib.txt holds: $saved"; status=1 ;;
esac

{
  printf '%s\n' 'PRESS 1' 'PRESS 7' 'COMMAND 40003' 'CLICKROW 1'
  measure
  printf '%s\n' "MOUSE $image DOWN 957 231 RIGHT" "MOUSE $image UP 957 231 RIGHT"
  measure
  printf '%s\n' "MOUSE $image DOWN 3 251 RIGHT" "MOUSE $image UP 3 251 RIGHT"
  measure
  printf '%s\n' 'QUIT'
} >"$work/second.kvs"
KORVANE_SCRIPT="$work/second.kvs" timeout "$run_limit" "$korvane" 2>"$work/second.err" || { cat "$work/second.err"; exit 1; }
expect "$work/second.err" "TEXT $box 2738|Width=3.1ft" "TEXT $box 2738|Width=5.5ft" \
  "TEXT $box 2738|Width=2.2ft" "TEXT $box 2738|Width=3.9ft" \
  "TEXT $box 2738|Width=3.1ft" "TEXT $box 2738|Width=5.5ft"
if grep -q '^SCRIPT ' "$work/first.err" "$work/second.err"; then grep '^SCRIPT ' "$work"/*.err; status=1; fi
if [ $status -ne 0 ]; then
  echo "--- first run:"; cat "$work/first.err"
  echo "--- second run:"; cat "$work/second.err"
  exit 1
fi
echo "ok: a width calibration recorded, measured with, kept over a restart and picked by its marker"
