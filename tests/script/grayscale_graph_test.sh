#!/usr/bin/env bash
# The 3D transverse grayscale graph on the sample, under Xvfb (OpenGL on
# xcb): opened from the Sensor menu on the record of 300 profiles, the
# images stepped from the control panel (the surface follows), the wheel
# turned (the record holds more than 200 profiles), the window closed with
# Escape and opened again. Each picture of the window shows a grey surface
# and differs from the one before; no box and no error log line appear.
#   grayscale_graph_test.sh KORVANE MAKE_SAMPLE GRAYSCALE_SHOT_CHECK
set -u
korvane=$1
make_sample=$2
check=$3
. "$(dirname "$0")/sample_work.sh"
sample_work --tools grayscale --keep KEEP --cd --platform xcb

cat >"$work/graph.kvs" <<SCRIPT
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 9
COMMAND 40278
SNAPSHOT $work/opened.png 3DINOGraphWClass
MODELESS DIGITIZE_CONTROL SET 2203 30
MODELESS DIGITIZE_CONTROL PRESS 1029
SNAPSHOT $work/stepped.png 3DINOGraphWClass
WHEEL 3DINOGraphWClass 100 100 120
SNAPSHOT $work/wheeled.png 3DINOGraphWClass
STATE graph open
KEY 3DINOGraphWClass ESCAPE
STATE graph closed
COMMAND 40278
SNAPSHOT $work/again.png 3DINOGraphWClass
QUIT
PRESS 7
SCRIPT
KORVANE_SCRIPT="$work/graph.kvs" timeout "$run_limit" xvfb-run -a -s "-screen 0 1600x1000x24" "$korvane" \
  2>"$work/stderr" || { echo "korvane failed"; cat "$work/stderr"; exit 1; }
status=0
fail() { echo "$1"; status=1; }
messages=$(grep -E '^(SCRIPT|MESSAGE) ' "$work/stderr")
[ -z "$messages" ] || fail "unexpected lines: $messages"
[ ! -s DATA/Errors.txt ] || fail "the error log holds: $(cat DATA/Errors.txt)"
open=$(grep '^STATE graph open|' "$work/stderr")
closed=$(grep '^STATE graph closed|' "$work/stderr")
printf '%s\n' "$open" | grep -q '3DINOGraphWClass' || fail "the graph is not among the windows on show"
printf '%s\n' "$closed" | grep -q '3DINOGraphWClass' && fail "Escape did not close the graph"
"$check" "$work/opened.png" "$work/stepped.png" "$work/wheeled.png" || status=1
"$check" "$work/wheeled.png" "$work/again.png" || status=1
[ $status -eq 0 ] || { echo "--- standard error:"; grep -v '^STATE ' "$work/stderr"; exit 1; }
echo "ok: the grayscale graph opened from the Sensor menu, followed the images and the wheel, closed and opened again"
