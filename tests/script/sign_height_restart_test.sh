#!/usr/bin/env bash
# Sign heights on the sample, in two runs of one sample folder. The first run
# makes a calibration with the wizard on the pictures of a record (its five
# steps and Done), saves it to DATA/signs.txt, measures a sign with a
# right-button drag (the overlay and the result box in pictures), moves a
# sign line with Ctrl, and quits: the close question is cancelled once (the
# program goes on) and answered No the second time. The second run finds the
# saved calibration loaded at start-up, measures with it, and clears it.
#   sign_height_restart_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd --drive-c
folder="$work/sample/"
wizard=CALIBRATE_IMAGE_SIGN_HEIGHT

# The far sign line at column 300 (20 px), the near one at 500 (60 px), the
# posts' feet below them; a drag of 80 px at column 400 reads 6.0 ft.
cat >"$work/first.kvs" <<EOF
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 1
COMMAND 40029
MODELESS $wizard PRESS 2735
MODELESS $wizard SET 2729 36
MODELESS $wizard PRESS 2736
DRAG ZEL319WClass 300 100 300 120
MODELESS $wizard PRESS 2738
DRAG ZEL319WClass 500 150 500 90
MODELESS $wizard PRESS 2739
MOUSE ZEL319WClass CLICK 300 200
MODELESS $wizard PRESS 2740
MOUSE ZEL319WClass CLICK 500 260
TEXT $wizard 2740
MODELESS $wizard PRESS 2737
TEXT $wizard 2740
MODELESS $wizard PRESS 2
COMMAND 40030
FILE ${folder}DATA/signs.txt
MOUSE ZEL319WClass DOWN 400 50 RIGHT
MOUSE ZEL319WClass MOVE 400 60
MOUSE ZEL319WClass MOVE 400 130
TEXT ROADWAY_IMAGE_SIGN_HEIGHT 2738
SNAPSHOT ${folder}sign_height.png ZEL319WClass
SNAPSHOT ${folder}sign_height_box.png ROADWAY_IMAGE_SIGN_HEIGHT
MOUSE ZEL319WClass UP 400 130 RIGHT
MOUSE ZEL319WClass DOWN 500 50 RIGHT CTRL
MOUSE ZEL319WClass UP 450 50 RIGHT
QUIT
PRESS 2
TEXT DIGITIZE_CONTROL 1892
QUIT
PRESS 7
EOF
KORVANE_SCRIPT="$work/first.kvs" timeout "$run_limit" "$korvane" 2>"$work/first.err" || { cat "$work/first.err"; exit 1; }
status=0
expect() {  # expect FILE LINE: standard error of a run holds the line
  grep -qxF -- "$2" "$1" || { echo "$(basename "$1") does not hold: $2"; status=1; }
}
expect "$work/first.err" "TEXT $wizard 2740|*Step 5*"
expect "$work/first.err" "TEXT $wizard 2740|Step 5"
expect "$work/first.err" "TEXT ROADWAY_IMAGE_SIGN_HEIGHT 2738|Sign Height=6.0ft"
# Cancel at the close question: the program took the next line.
grep -q '^TEXT DIGITIZE_CONTROL 1892|' "$work/first.err" || { echo "the program did not go on after Cancel"; status=1; }
# The two start-up questions and the two close questions.
[ "$(grep -c "^DIALOG ID_YES_NO$" "$work/first.err")" = 4 ] || { echo "not four questions:"; grep '^DIALOG' "$work/first.err"; status=1; }
for f in sign_height.png sign_height_box.png; do [ -s "$f" ] || { echo "$f was not written"; status=1; }; done
saved=$(sed -n 2p DATA/signs.txt | tr -d '\r')
[ "$(head -1 DATA/signs.txt | tr -d '\r')" = KorvaneII_Sign_Height_Measurements_Calibrations ] || { echo "signs.txt: $(head -1 DATA/signs.txt)"; status=1; }
case "$saved" in
  *" 36 300 20 500 60 300 200 500 260 300 100 300 120 500 90 500 150 ") ;;
  *) echo "signs.txt holds: $saved"; status=1 ;;
esac
[ "$(wc -l <DATA/signs.txt)" = 2 ] || { echo "signs.txt has $(wc -l <DATA/signs.txt) lines"; status=1; }

# The second run: the calibration is back at start-up (as saved: the moved
# line was not); 40346 clears it, so there is then nothing to save.
cat >"$work/second.kvs" <<EOF
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 1
MOUSE ZEL319WClass DOWN 400 50 RIGHT
MOUSE ZEL319WClass MOVE 400 60
MOUSE ZEL319WClass MOVE 400 130
TEXT ROADWAY_IMAGE_SIGN_HEIGHT 2738
MOUSE ZEL319WClass UP 400 130 RIGHT
COMMAND 40346
COMMAND 40030
QUIT
EOF
KORVANE_SCRIPT="$work/second.kvs" timeout "$run_limit" "$korvane" 2>"$work/second.err" || { cat "$work/second.err"; exit 1; }
expect "$work/second.err" "TEXT ROADWAY_IMAGE_SIGN_HEIGHT 2738|Sign Height=6.0ft"
expect "$work/second.err" "MESSAGE |ERROR. Nothing to save"
if grep -q '^SCRIPT ' "$work/first.err" "$work/second.err"; then grep '^SCRIPT ' "$work"/*.err; status=1; fi
if [ $status -ne 0 ]; then
  echo "--- first run:"; cat "$work/first.err"
  echo "--- second run:"; cat "$work/second.err"
  exit 1
fi
echo "ok: a sign height calibration made, saved, measured with, kept over a restart and cleared"
