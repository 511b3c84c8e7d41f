#!/usr/bin/env bash
# Keys typed into the line scan stay there while the windows that follow
# the position (the sensor graph, the map, the image window's panels) are
# drawn again: on an X server with a window manager (Xvfb with openbox,
# 1600 x 1000) korvane shows record 5 with the line scan, the position
# panel, the sensor graph and the map open; the line scan is made the
# active window and Right is pressed on the keyboard five times. Each press
# moves the line scan to its next picture and the line scan stays the
# active window.
#   keys_stay_in_linescan_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
presses=5

inner() {
  . "$(dirname "$self")/x_pictures.sh"
  active() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -o '0x[0-9a-fA-F]*' | head -1; }
  wait_for() {
    until eval "$1"; do
      kill -0 "$app" 2>/dev/null || { echo "FAILED: korvane ended while waiting for: $1"; return 1; }
      read -rt 0.05 <> <(:) || true
    done
  }
  # Waits until the window manager has handled every request sent to it
  # so far (a window's asking to be made active among them): it handles
  # them in order, and the number of desktops asked for last is then set.
  desktops=4
  wm_settled() {
    desktops=$((desktops == 4 ? 5 : 4))
    xdotool set_num_desktops $desktops
    wait_for "xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null | grep -q '= $desktops\$'"
  }
  KORVANE_SCRIPT="$work/script.kvs" timeout -k 15 "$run_limit" "$korvane" 2>"$work/stderr" &
  app=$!
  wait_for "grep -q '^POSITION start|' '$work/stderr' 2>/dev/null" || return 1
  local linescan
  linescan=$(client "Brellis Services Inc. Pavement Surface") || { echo "FAILED: no line scan"; return 1; }
  wm_settled || return 1
  xdotool windowactivate --sync "$linescan" || { echo "FAILED: the line scan cannot be made active"; return 1; }
  local i
  for i in $(seq $presses); do
    wm_settled || return 1
    [ "$(printf '%d' "$(active)")" = "$(printf '%d' "$linescan")" ] || echo "NOTE: before press $i the active window is $(active), not the line scan $linescan"
    xdotool key Right
    : >"$work/typed.$i"
    wait_for "grep -q '^POSITION key $i|' '$work/stderr' 2>/dev/null" || return 1
  done
  wm_settled || return 1
  [ "$(printf '%d' "$(active)")" = "$(printf '%d' "$linescan")" ] || echo "NOTE: after the presses the active window is $(active), not the line scan $linescan"
  : >"$work/typed.end"
  wait "$app"
}
if [ -n "${KV_X_INNER:-}" ]; then
  # The window manager's wrapper has a folder of its own in $work.
  work=$KV_KEYS_WORK
  inner
  exit $?
fi

. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c --platform xcb
command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup.sh)"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"
{
  printf 'PRESS 1\nPRESS 7\nCOMMAND 40003\nCOMMAND 190\nCLICKROW 4\nMODELESS DIGITIZE_CONTROL PRESS 1965\n'
  printf 'COMMAND 40146\nCOMMAND 40100\nCHECK 1513 1\nCHECK 1515 1\nPRESS 1\nIDLE\nWAITPAINT\nPOSITION start\nFRAMES\n'
  for i in $(seq $presses); do printf 'WAITFILE %s/typed.%d\nIDLE\nWAITPAINT\nPOSITION key %d\nFRAMES\n' "$work" $i $i; done
  printf 'WAITFILE %s/typed.end\nQUIT\n' "$work"
} >"$work/script.kvs"
export KV_KEYS_WORK=$work korvane run_limit KV_X_INNER=1
(cd "$work/sample" && timeout -k 15 $((run_limit + 120)) "$here/under_window_manager.sh" "$self" "$korvane" "$make_sample") >"$work/report" 2>&1
code=$?
cat "$work/report"
[ $code -eq 0 ] || fail "korvane under the window manager ended with $code"
grep -q '^FAILED' "$work/report" && fail "see above"
grep -q '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"

frame() {
  local h m sec f
  IFS=: read -r h m sec f <<<"$1"
  echo $(((10#$h * 60 + 10#$m) * 60 * 30 + 10#$sec * 30 + 10#$f))
}
camera() { sed -n "s/.* $1:\([0-9:]*\).*/\1/p" <<<"$2"; }
# The line scan's picture before the presses and after each.
pictures=$(grep '^FRAMES ' "$work/stderr" | while IFS= read -r f; do frame "$(camera 7 "$f")"; done)
[ "$(wc -l <<<"$pictures")" -eq $((presses + 1)) ] || fail "$((presses + 1)) FRAMES lines: $pictures"
steps=0
previous=""
while read -r p; do
  [ -n "$previous" ] && [ "$p" -gt "$previous" ] && steps=$((steps + 1))
  previous=$p
done <<<"$pictures"
[ $steps = $presses ] || fail "$presses presses of Right took $steps steps (line-scan pictures $(tr '\n' ' ' <<<"$pictures"))"
grep -q '^NOTE: ' "$work/report" && fail "the line scan did not stay the active window"
echo "ok: $presses presses, $steps steps"
