#!/usr/bin/env bash
# Every window of the main menu opened once on the sample, on an X server
# with a window manager (Xvfb with openbox, a 1600 x 1000 screen as the
# users' is 1000 pixels high, the main window kept on top as the options
# say): after each command, once every window on show has been painted
# (WAITPAINT), the windows it opened must lie wholly on the screen, at least
# 90 x 30 pixels (the graphs' pagers and the map's zoom palette are that
# small), and stand above the main window in the window manager's stacking
# order. Last, with all of them open, a command asks a modal question (the
# day report's "DB Changes Not Saved." after a cut): while it waits on the
# screen it must stand above every window of the program. The window on
# top after each command, and the question, must be drawn where the screen
# shows them: read back from the X server's screen (screen_area_check; xwd
# reads some drawn windows back black, see x_pictures.sh), more than one
# colour. The run waits at each command and at the question for this script
# to look (WAITFILE), and pictures of the screen are kept when
# KV_KEEP_PICTURES names a folder.
#   windows_on_screen_test.sh KORVANE MAKE_SAMPLE SCREEN_AREA_CHECK
set -u
korvane=$1
make_sample=$2
area_check=$3
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

# The part that runs on the X server: korvane beside openbox, each window
# looked at once the command that opens it has run.
inner() {
  # The window manager is up once it has claimed the screen; one that ends
  # before (seen once in many runs side by side) is started once more.
  local wm up=0
  for _ in 1 2; do
    openbox >"$work/openbox.log" 2>&1 &
    wm=$!
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
      kill -0 $wm 2>/dev/null || break
      read -rt 0.05 <> <(:) || true
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { up=1; break; }
    echo "openbox ended on $DISPLAY before it managed the screen: $(cat "$work/openbox.log")"
  done
  [ $up = 1 ] || { echo "no window manager on $DISPLAY"; return 3; }
  echo "openbox manages $DISPLAY"
  # drawn WHAT WIN: the window's area of the screen holds more than one colour.
  drawn() {
    local x y width height said
    read -r x y width height _ < <(window_rect "$2")
    said=$(timeout 60 "$area_check" "$x" "$y" "$width" "$height" 2>&1) && { echo "$1 drawn: $said"; return 0; }
    echo "FAILED $1: not drawn on the screen at $x,$y ${width}x$height: $said"
    return 1
  }
  KORVANE_SCRIPT="$work/script.kvs" timeout -k 15 "$run_limit" "$korvane" 2>"$work/stderr" &
  local app=$!
  local status=0
  for id in "${commands[@]}"; do
    until grep -q "^STATE opened $id|" "$work/stderr" 2>/dev/null; do
      kill -0 $app 2>/dev/null || { echo "korvane ended before command $id"; kill $wm; return 1; }
      read -rt 0.1 <> <(:) || true
    done
    # The clients from the bottom of the stack to its top.
    local stack main="" below=1 top=""
    stack=$(stacking)
    for w in $stack; do
      local name
      name=$(xprop -id "$w" WM_NAME 2>/dev/null | sed 's/^[^"]*"//; s/"$//')
      [[ "$name" == "Korvane II. Road Condition"* ]] && main=$w
    done
    [ -n "$main" ] || { echo "$id: no main window among the clients"; status=1; }
    for w in $stack; do
      [ "$w" = "$main" ] && { below=0; continue; }
      local x y width height viewable name
      read -r x y width height viewable < <(window_rect "$w")
      [ "$viewable" = 1 ] || continue
      top=$w
      name=$(xprop -id "$w" WM_NAME 2>/dev/null | sed 's/^[^"]*"//; s/"$//')
      echo "$id: \"$name\" at $x,$y ${width}x$height$([ $below = 1 ] && echo ' below the main window')"
      if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + width)) -gt $screen_width ] || [ $((y + height)) -gt $screen_height ]; then
        echo "FAILED $id: \"$name\" is not wholly on the screen"; status=1
      fi
      # The smallest windows are the pagers and the map's zoom palette.
      if [ "$width" -lt 90 ] || [ "$height" -lt 30 ]; then echo "FAILED $id: \"$name\" is too small"; status=1; fi
      [ $below = 1 ] && { echo "FAILED $id: \"$name\" is below the main window"; status=1; }
    done
    [ -z "$top" ] || drawn "$id: the top window" "$top" || status=1
    [ -n "${KV_KEEP_PICTURES:-}" ] && screen_picture "$KV_KEEP_PICTURES/screen_$id.png" "$screen_width" "$screen_height"
    touch "$work/looked.$id"
  done
  # The question, drawn on the screen, is the top of the stack.
  until grep -q "^SHOWN ID_YES_NO$" "$work/stderr" 2>/dev/null; do
    kill -0 $app 2>/dev/null || { echo "korvane ended before the question"; kill $wm; return 1; }
    read -rt 0.1 <> <(:) || true
  done
  local top="" top_name
  for w in $(stacking); do
    xwininfo -id "$w" | grep -q 'Map State: IsViewable' && top=$w
  done
  top_name=$(xprop -id "$top" WM_NAME 2>/dev/null | sed 's/^[^"]*"//; s/"$//')
  [ -n "${KV_KEEP_PICTURES:-}" ] && screen_picture "$KV_KEEP_PICTURES/screen_question.png" "$screen_width" "$screen_height"
  if [ "$top_name" = "Dialog" ] && xprop -id "$top" WM_CLASS 2>/dev/null | grep -q korvane; then
    echo "question: \"$top_name\" above every window"
    drawn "question" "$top" || status=1
  else
    echo "FAILED question: the top window is \"$top_name\", not the question"; status=1
  fi
  touch "$work/looked.question"
  wait $app
  local code=$?
  kill $wm 2>/dev/null
  [ $code -eq 0 ] || { echo "korvane exited with $code"; status=1; }
  return $status
}
if [ -n "${KV_X_INNER:-}" ]; then
  . "$(dirname "$self")/x_pictures.sh"
  read -ra commands <<<"$commands_list"
  inner
  exit $?
fi

. "$(dirname "$0")/sample_work.sh"
sample_work --fail --tools xwindows --cd --drive-c --platform xcb
command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup.sh)"

# The commands that open windows, and what they open.
commands=(40003 190 40100 40162 40255 40278 40283 40322 40328 40048 40064 40198 40218 40012 40009 40146 40311 40302
  40192 40281)
{
  printf 'PRESS 1\nPRESS 7\nCLICKROW 4\n'
  for id in "${commands[@]}"; do
    printf 'COMMAND %s\n' "$id"
    # The sensor graph opens with two series chosen in its options dialog.
    [ "$id" = 40100 ] && printf 'CHECK 1513 1\nCHECK 1515 1\nPRESS 1\n'
    printf 'IDLE\nWAITPAINT\nSTATE opened %s\nWAITFILE %s/looked.%s\n' "$id" "$work" "$id"
  done
  # Cut Records changes the database, so the day report asks first; the
  # question waits on the screen until it was looked at, then Cancel.
  printf 'COMMAND 141\nCOMMAND 40260\nHOLD %s/looked.question\nPRESS 2\n' "$work"
  printf 'QUIT\nPRESS 7\nPRESS 7\nPRESS 7\nPRESS 7\n'
} >"$work/script.kvs"

screen_width=1600 screen_height=1000
export work korvane area_check run_limit screen_width screen_height KV_X_INNER=1
export commands_list="${commands[*]}"
. "$(dirname "$0")/x_server.sh"
# What the run on the X server finds is printed as it goes, so that a run
# that hangs shows where; the run as a whole is bounded, the X server
# stopped whatever happens. A server that no window manager can open (seen
# once on a loaded machine) is said with its log and started anew, once.
for attempt in 1 2; do
  x_server_start $screen_width $screen_height || fail "no X server"
  timeout -k 15 $((run_limit + 120)) "$self" "$korvane" "$make_sample" "$area_check" 2>&1 | tee "$work/report"
  code=${PIPESTATUS[0]}
  if [ $code = 3 ]; then
    echo "the X server on $DISPLAY (still running: $(kill -0 "$x_server_pid" 2>/dev/null && echo yes || echo no)) said:"
    cat "$work/x_server.log"
  fi
  x_server_stop
  [ $code = 3 ] || break
done
[ $code = 3 ] && fail "no window manager could open the X server's display"
case $code in
  124 | 137) fail "the run on the X server did not end" ;;
esac
grep -qs '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"
[ $code -eq 0 ] || fail "windows off the screen, too small, behind the main window or not drawn"
echo "ok"
