#!/usr/bin/env bash
# The windows of a review behave as on any desktop with the main window on
# top, as the sample starts: on an X server with a window manager (Xvfb with
# openbox, 1600 x 1000), korvane opens the image window and its control
# panel, the position panel, the line scan, the map and the sensor graph.
# Then, with real clicks and window manager requests (xdotool), reading the
# stacking order and the window states back from the X server:
#  - a click on the main window's title bar brings it in front of every one
#    of those windows;
#  - a click on the line scan's title bar brings the line scan in front of
#    the main window again;
#  - the line scan minimised goes alone: the main window and every other
#    window stay on show; the main window minimised goes alone as well;
#  - a box the main window opens (Help > "Version") stays above the main window.
# KV_KEEP_PICTURES names a folder to keep pictures of the screen in.
#   windows_desktop_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

title_of() { xprop -id "$1" WM_NAME 2>/dev/null | sed 's/^[^"]*"//; s/"$//' | cut -c1-32; }
stack_names() { for w in $(stacking); do title_of "$w"; done | tr '\n' '|'; }
above_all() {  # CLIENT OTHER...: the client lies above every other one
  local top=$1 w
  shift
  for w in "$@"; do [ "$(level "$top")" -gt "$(level "$w")" ] || return 1; done
  return 0
}
# A click (button 1) on the middle of a client's title bar, as a person
# would: the frame's top extent above the client's inside.
click_title() {
  local x y width t
  read -r x y width _ _ < <(window_rect "$1")
  read -r _ _ t _ < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9]*' | tr '\n' ' ')
  xdotool mousemove $((x + width / 3)) $((y - ${t:-20} / 2)) click 1
}
active() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -qi "$(printf '0x%x' "$1")\$"; }
# A click on the title bar of a client until the window manager has taken
# it (the client is the active window, the click's raise done with it), a
# click again as a person would while it has not; fails when korvane ends.
click_active() {  # CLIENT
  click_title "$1"
  until active "$1"; do
    kill -0 "$app" 2>/dev/null || { echo "FAILED: korvane ended before $(title_of "$1") was active"; return 1; }
    read -rt 0.1 <> <(:) || true
    active "$1" || click_title "$1"
  done
}
wait_for() {  # until the condition holds or korvane ends
  until eval "$1"; do
    kill -0 "$app" 2>/dev/null || { echo "FAILED: korvane ended while waiting for: $1"; return 1; }
    read -rt 0.1 <> <(:) || true
  done
}
keep_picture() { [ -n "${KV_KEEP_PICTURES:-}" ] && screen_picture "$KV_KEEP_PICTURES/$1.png" 1600 1000; return 0; }

inner() {
  openbox >"$work/openbox.log" 2>&1 &
  local wm=$!
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 $wm 2>/dev/null || { echo "no window manager on $DISPLAY: $(cat "$work/openbox.log")"; return 3; }
    read -rt 0.05 <> <(:) || true
  done
  local status=0
  KORVANE_SCRIPT="$work/script.kvs" timeout -k 15 "$run_limit" "$korvane" 2>"$work/stderr" &
  app=$!
  wait_for "grep -q '^PLACES opened|' '$work/stderr' 2>/dev/null" || { kill $wm; return 1; }
  local main image panel position linescan map graph
  main=$(client "Korvane II. Road Condition") || { echo "FAILED: no main window"; kill $wm; return 1; }
  image=$(client "Brellis Services Inc. Digital Image") || { echo "FAILED: no image window"; kill $wm; return 1; }
  panel=$(client "Digitized Image Control") || { echo "FAILED: no control panel"; kill $wm; return 1; }
  position=$(client "Image / Location Data") || { echo "FAILED: no position panel"; kill $wm; return 1; }
  linescan=$(client "Brellis Services Inc. Pavement Surface") || { echo "FAILED: no line scan"; kill $wm; return 1; }
  map=$(client "Brellis Services Inc. GPS Map") || { echo "FAILED: no map"; kill $wm; return 1; }
  graph=$(client "Brellis Services Inc. Sensor Data Graph") || { echo "FAILED: no graph"; kill $wm; return 1; }
  local others=("$image" "$panel" "$position" "$linescan" "$map" "$graph")
  keep_picture desktop_opened
  echo "opened, bottom to top: $(stack_names)"

  # The main window in front on a click on its title bar.
  click_active "$main" || status=1
  above_all "$main" "${others[@]}" || { echo "FAILED: a click on the main window's title leaves it under others: $(stack_names)"; status=1; }
  keep_picture desktop_main_clicked
  # The line scan in front of the main window again on a click.
  click_active "$linescan" || status=1
  above_all "$linescan" "$main" ||
    { echo "FAILED: a click on the line scan leaves it under the main window: $(stack_names)"; status=1; }

  # The line scan minimised goes alone.
  xdotool windowminimize "$linescan"
  wait_for "iconic $linescan" || status=1
  local w
  for w in "$main" "$image" "$panel" "$position" "$map" "$graph"; do
    iconic "$w" && { echo "FAILED: minimising the line scan minimised $(title_of "$w")"; status=1; }
  done
  keep_picture desktop_linescan_minimised
  # Back, then the main window minimised goes alone too.
  xdotool windowactivate "$linescan" 2>/dev/null || xdotool windowmap "$linescan"
  wait_for "! iconic $linescan" || status=1
  xdotool windowminimize "$main"
  wait_for "iconic $main" || status=1
  for w in "${others[@]}"; do
    iconic "$w" && { echo "FAILED: minimising the main window minimised $(title_of "$w")"; status=1; }
  done
  xdotool windowactivate "$main" 2>/dev/null || xdotool windowmap "$main"
  wait_for "! iconic $main" || status=1

  # A box the main window opens stays above it, the main window clicked.
  touch "$work/box"
  local box
  box=$(client_soon "About") || { echo "FAILED: no About box (clients: $(stack_names))"; status=1; }
  if [ -n "$box" ]; then
    # The click the box's modal state answers: the box or the main window
    # is active once the window manager has taken it.
    click_title "$main"
    wait_for "active $box || active $main || { click_title $main; false; }" || status=1
    above_all "$box" "$main" || { echo "FAILED: the About box lies under the main window: $(stack_names)"; status=1; }
    keep_picture desktop_box
  fi
  touch "$work/done"
  wait $app || { echo "FAILED: korvane exited with $?"; status=1; }
  kill $wm 2>/dev/null
  return $status
}
if [ -n "${KV_X_INNER:-}" ]; then
  . "$(dirname "$self")/x_pictures.sh"
  inner
  exit $?
fi

. "$(dirname "$0")/sample_work.sh"
sample_work --fail --cd --drive-c --platform xcb
command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup.sh)"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"
{
  printf 'PRESS 1\nPRESS 7\nCLICKROW 4\nCOMMAND 40003\nCOMMAND 190\nMODELESS DIGITIZE_CONTROL PRESS 1965\n'
  printf 'COMMAND 40146\nCOMMAND 40100\nCHECK 1513 1\nCHECK 1515 1\nPRESS 1\nIDLE\nWAITPAINT\nPLACES opened\n'
  printf 'WAITFILE %s/box\nCOMMAND 100\nHOLD %s/done\nPRESS 1\nQUIT\nPRESS 7\nPRESS 7\nPRESS 7\nPRESS 7\nPRESS 7\n' \
    "$work" "$work"
} >"$work/script.kvs"

export work korvane run_limit KV_X_INNER=1
. "$here/x_server.sh"
x_server_start 1600 1000 || fail "no X server"
timeout -k 15 $((run_limit + 120)) "$self" "$korvane" "$make_sample" 2>&1 | tee "$work/report"
code=${PIPESTATUS[0]}
x_server_stop
[ $code -eq 0 ] || fail "the windows do not behave as on a desktop"
echo "ok: the main window comes in front on a click, each window minimises alone, a box stays above its opener"
