#!/usr/bin/env bash
# The edge distance of a sign from two points clicked with the mouse, on an
# X server with a window manager (Xvfb with openbox, 1600 x 1000). With the
# sample's roadway location calibration open on record 5 and the "1-Stop"
# button's "Edit/Enter Sign Attributes" open (the active window), two points
# are clicked with the pointer on one row of the roadway picture, one each
# side of the centre line. The first click, which raises the image window,
# is a click too: each gives its point box with the point's offset, and
# "Edge(ft)" then copies the distance between the two points, the difference
# of their offsets.
#   signs_edge_clicked_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

inner() {
  . "$(dirname "$self")/x_pictures.sh"
  . "$(dirname "$self")/x_window_manager.sh"
  KORVANE_SCRIPT="$work/script.kvs" timeout -k 15 "$run_limit" "$korvane" 2>"$work/stderr" &
  app=$!
  wait_for "grep -q '^POSITION start|' '$work/stderr' 2>/dev/null" || return 1
  local image entry
  image=$(client "Brellis Services Inc. Digital Images") || { echo "FAILED: no image window"; return 1; }
  entry=$(client "Edit/Enter Sign Attributes") || { echo "FAILED: no sign entry dialog"; return 1; }
  wm_settled || return 1
  [ "$(printf '%d' "$(active)")" = "$(printf '%d' "$entry")" ] || echo "NOTE: the entry dialog is not the active window before the clicks"
  xdotool mousemove --window "$image" 300 240 click 1
  wm_settled || return 1
  : >"$work/clicked.1"
  wait_for "grep -q '^POSITION one|' '$work/stderr' 2>/dev/null" || return 1
  xdotool mousemove --window "$image" 600 240 click 1
  wm_settled || return 1
  : >"$work/clicked.2"
  wait "$app"
}
if [ -n "${KV_X_INNER:-}" ]; then
  # The window manager's wrapper has a folder of its own in $work.
  work=$KV_EDGE_WORK
  inner
  exit $?
fi

. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c --platform xcb
command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup.sh)"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"
{
  printf 'PRESS 1\nPRESS 7\nCOMMAND 40003\nCLICKROW 4\nCOMMAND 40339\nFILE %s/sample/DATA/roadway.txt\n' "$work"
  printf 'COMMAND 40009\nMODELESS ID_SIGNS_INPUT1 PRESS 1078\nIDLE\nWAITPAINT\nPOSITION start\n'
  printf 'WAITFILE %s/clicked.1\nIDLE\nTEXT ROADWAY_IMAGE_MILEPOINT_LAT_LON 2659\nPOSITION one\n' "$work"
  printf 'WAITFILE %s/clicked.2\nIDLE\nTEXT ROADWAY_IMAGE_MILEPOINT_LAT_LON 2659\n' "$work"
  printf 'MODELESS ID_SIGNS_EDIT PRESS 1254\nTEXT ID_SIGNS_EDIT 1255\nMODELESS ID_SIGNS_EDIT PRESS 2\nQUIT\nPRESS 7\n'
} >"$work/script.kvs"
export KV_EDGE_WORK=$work korvane run_limit KV_X_INNER=1
(cd "$work/sample" && timeout -k 15 $((run_limit + 120)) "$here/under_window_manager.sh" "$self" "$korvane" "$make_sample") >"$work/report" 2>&1
code=$?
cat "$work/report"
[ $code -eq 0 ] || fail "korvane under the window manager ended with $code"
grep -q '^FAILED' "$work/report" && fail "see above"
grep -q '^NOTE: ' "$work/report" && fail "the clicks were not made with the entry dialog active"
grep -qE '^(SCRIPT|MESSAGE) ' "$work/stderr" && fail "script notes or messages: $(grep -E '^(SCRIPT|MESSAGE) ' "$work/stderr")"
boxes=$(sed -n 's/^TEXT ROADWAY_IMAGE_MILEPOINT_LAT_LON 2659|//p' "$work/stderr")
left=$(sed -n 1p <<<"$boxes" | sed -n 's/.* \(-\{0,1\}[0-9.]*\)ft$/\1/p')
right=$(sed -n 2p <<<"$boxes" | sed -n 's/.* \(-\{0,1\}[0-9.]*\)ft$/\1/p')
edge=$(sed -n 's/^TEXT ID_SIGNS_EDIT 1255|//p' "$work/stderr")
[ -n "$left" ] || fail "the first click gave no point (point boxes: $boxes)"
[ -n "$right" ] || fail "the second click gave no point (point boxes: $boxes)"
# Each offset is shown to a tenth of a foot: the distance lies within a
# tenth of their difference.
awk -v r="$right" -v l="$left" -v e="$edge" \
  'BEGIN { d = r - l; exit !(e != "" && l + 0 < -0.5 && r + 0 > 0.5 && e - d < 0.11 && d - e < 0.11) }' ||
  fail "Edge(ft) '$edge' is not the distance between the points at '$left' and '$right' ft"
echo "ok: both clicks gave a point ($left ft, $right ft) and Edge(ft) $edge"
