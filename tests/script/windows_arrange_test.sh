#!/usr/bin/env bash
# The program's windows arranged as on any Linux desktop, on an X server
# with a window manager (Xvfb with openbox, 1600 x 1000), the main window
# not kept on top: korvane opens the image window and its panel, the line
# scan, the sensor graph and its pager, and the map and its palette on the
# sample. Then
#  - a click on a part of the main window that shows brings it in front of
#    the image window, the graph and the map;
#  - the map and its palette, the graph and its pager lie on the screen, the
#    map and the graph clear of the main window's title and menu bar;
#  - the graph moved down onto the bottom of the screen keeps its pager on
#    the screen and above it, and the map moved into the screen's bottom
#    right corner keeps its palette on the screen and above it;
#  - the map minimised goes alone: the main window and the image window
#    stay on show;
#  - the line scan moved and made larger;
#  - five starts more (the graph and the map opened again at each) put the
#    main window, the image window, the line scan, the map and the graph
#    back at the place and size they were left at, the graph and the map
#    flush with the screen's edges.
# The screen is read back at each look (screen_area_check: the main window
# brought in front is drawn); KV_KEEP_PICTURES names a folder to keep
# pictures of the screen in.
#   windows_arrange_test.sh KORVANE MAKE_SAMPLE SCREEN_AREA_CHECK
set -u
korvane=$1
make_sample=$2
area_check=$3
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

# The titles of the clients, bottom to top.
client_names() { for w in $(stacking); do xprop -id "$w" WM_NAME | sed 's/^[^"]*"//; s/"$//' | cut -c1-30; done | tr '\n' '|'; }
# The extents of a client's frame: "left right top bottom".
frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9]*' | tr '\n' ' '; }
# A client moved so that its frame's top left corner lies at x y.
move_frame() {  # CLIENT x y
  local l t
  read -r l _ t _ < <(frame_extents "$1")
  xdotool windowmove "$1" $(($2 + ${l:-0})) $(($3 + ${t:-0}))
}
# The frame's rectangle of a client: "x y width height".
frame_rect() {
  local x y width height viewable l r t b
  read -r x y width height viewable < <(window_rect "$1")
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9]*' | tr '\n' ' ')
  echo "$((x - ${l:-0})) $((y - ${t:-0})) $((width + ${l:-0} + ${r:-0})) $((height + ${t:-0} + ${b:-0}))"
}
on_screen() {  # NAME x y width height
  [ "$2" -ge 0 ] && [ "$3" -ge 0 ] && [ $(($2 + $4)) -le $screen_width ] && [ $(($3 + $5)) -le $screen_height ] ||
    { echo "FAILED: $1 at $2,$3 ${4}x$5 is not wholly on the screen"; return 1; }
}
overlap() {  # x1 y1 w1 h1 x2 y2 w2 h2: 0 when the rectangles meet
  [ "$1" -lt $(($5 + $7)) ] && [ "$5" -lt $(($1 + $3)) ] && [ "$2" -lt $(($6 + $8)) ] && [ "$6" -lt $(($2 + $4)) ]
}
wait_for() {  # SECONDS-free: until the condition holds or korvane ends
  until eval "$1"; do
    kill -0 "$app" 2>/dev/null || { echo "FAILED: korvane ended while waiting for: $1"; return 1; }
    read -rt 0.1 <> <(:) || true
  done
}
keep_picture() { [ -n "${KV_KEEP_PICTURES:-}" ] && screen_picture "$KV_KEEP_PICTURES/$1.png" "$screen_width" "$screen_height"; return 0; }

inner() {
  openbox >"$work/openbox.log" 2>&1 &
  local wm=$!
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 $wm 2>/dev/null || { echo "no window manager on $DISPLAY: $(cat "$work/openbox.log")"; return 3; }
    read -rt 0.05 <> <(:) || true
  done
  local status=0 start rects=()
  for start in 1 2 3 4 5 6; do
    KORVANE_SCRIPT="$work/start$start.kvs" timeout -k 15 "$run_limit" "$korvane" 2>"$work/stderr$start" &
    app=$!
    wait_for "grep -q '^STATE opened|' '$work/stderr$start' 2>/dev/null" || { status=1; break; }
    local main image
    main=$(client "Korvane II. Road Condition") || { echo "FAILED: no main window"; status=1; break; }
    image=$(client "Brellis Services Inc. Digital Image") || image=$(client "Digital") ||
      { echo "FAILED: no image window"; status=1; break; }
    local linescan map graph palette pager
    linescan=$(client "Brellis Services Inc. Pavement Surface") || { echo "FAILED: no line scan"; status=1; break; }
    map=$(client "Brellis Services Inc. GPS Map") || { echo "FAILED: no map"; status=1; break; }
    graph=$(client "Brellis Services Inc. Sensor Data Graph") || { echo "FAILED: no graph"; status=1; break; }
    rects+=("main $(frame_rect "$main") image $(frame_rect "$image") linescan $(frame_rect "$linescan") map $(frame_rect "$map") graph $(frame_rect "$graph")")
    echo "start $start: ${rects[-1]}"
    keep_picture "start$start"
    if [ $start = 1 ]; then
      keep_picture opened
      # On the screen, clear of the main window's title and menu bar.
      local mx my mw mh cx cy cw ch
      read -r mx my mw mh < <(frame_rect "$main")
      read -r cx cy cw ch _ < <(window_rect "$main")
      for w in $map $graph; do
        local x y width height
        read -r x y width height < <(frame_rect "$w")
        echo "$(xprop -id "$w" WM_NAME | sed 's/^[^"]*"//; s/"$//') at $x,$y ${width}x$height; the main window's client area begins at $cy"
        on_screen "$(xprop -id "$w" WM_NAME | sed 's/^[^"]*"//; s/"$//')" "$x" "$y" "$width" "$height" || status=1
        if overlap "$x" "$y" "$width" "$height" "$mx" "$my" "$mw" $((cy - my + 22)); then
          echo "FAILED: $(xprop -id "$w" WM_NAME | sed 's/^[^"]*"//; s/"$//') covers the main window's menu bar"
          status=1
        fi
      done
      # A click on a part of the main window that shows (its client area,
      # where no other window lies above it) brings it in front.
      local px="" py="" gx gy
      for gy in $(seq $((cy + 30)) 40 $((cy + ch - 10))); do
        for gx in $(seq $((cx + 10)) 40 $((cx + cw - 10))); do
          local free=1 w
          for w in $(stacking); do
            [ "$(level "$w")" -gt "$(level "$main")" ] || continue
            local x y width height viewable
            read -r x y width height viewable < <(window_rect "$w")
            [ "$viewable" = 1 ] || continue
            read -r x y width height < <(frame_rect "$w")
            overlap "$gx" "$gy" 1 1 "$x" "$y" "$width" "$height" && { free=0; break; }
          done
          [ $free = 1 ] && { px=$gx; py=$gy; break 2; }
        done
      done
      if [ -z "$px" ]; then
        echo "FAILED: no part of the main window shows"; status=1
      else
        xdotool mousemove "$px" "$py" click 1
        # The window manager answers the click; the stack is read until it
        # did (the click again, as a person would, a few times).
        until [ "$(level "$main")" -gt "$(level "$map")" ] && [ "$(level "$main")" -gt "$(level "$graph")" ] &&
          [ "$(level "$main")" -gt "$(level "$image")" ]; do
          kill -0 "$app" 2>/dev/null || break
          xdotool mousemove "$px" "$py" click 1
          read -rt 0.1 <> <(:) || true
        done
        if [ "$(level "$main")" -gt "$(level "$map")" ] && [ "$(level "$main")" -gt "$(level "$graph")" ] &&
          [ "$(level "$main")" -gt "$(level "$image")" ]; then
          echo "the main window clicked at $px,$py is in front of the image window, the graph and the map"
          read -r x y width height _ < <(window_rect "$main")
          timeout 60 "$area_check" "$x" "$y" "$width" "$height" >/dev/null 2>&1 ||
            { echo "FAILED: the main window in front is not drawn"; status=1; }
        else
          echo "FAILED: a click on the main window at $px,$py does not bring it in front (stack: $(for w in $(stacking); do xprop -id "$w" WM_NAME | sed 's/^[^"]*"//; s/"$//' | cut -c1-30; done | tr '\n' '|'))"
          status=1
        fi
        keep_picture clicked
      fi
      # The graph moved down onto the screen's bottom edge: its pager stays
      # on the screen, above the graph.
      pager=$(client_soon "Page") || pager=""
      if [ -n "$pager" ]; then
        local gw gh
        read -r _ _ gw gh < <(frame_rect "$graph")
        move_frame "$graph" 200 $((screen_height - gh))
        wait_for "read -r _ y _ _ < <(frame_rect $graph); [ \$y -gt $((screen_height - gh - 60)) ]" || status=1
        read -r x y width height < <(frame_rect "$graph")
        [ $((y + height)) -eq $screen_height ] ||
          { echo "FAILED: the graph moved onto the bottom edge is at $x,$y ${width}x$height"; status=1; }
        local x y width height
        while :; do
          read -r x y width height < <(frame_rect "$pager")
          on_screen pager "$x" "$y" "$width" "$height" >/dev/null && [ "$(level "$pager")" -gt "$(level "$graph")" ] && break
          kill -0 "$app" 2>/dev/null || break
          read -rt 0.1 <> <(:) || true
        done
        on_screen "the pager of the moved graph" "$x" "$y" "$width" "$height" || status=1
        [ "$(level "$pager")" -gt "$(level "$graph")" ] || { echo "FAILED: the pager is below its graph"; status=1; }
        keep_picture graph_moved
      else
        echo "FAILED: no pager of the graph (clients: $(client_names))"; status=1
      fi
      # The map moved into the screen's bottom right corner: its palette,
      # below it before, stays on the screen, above the map.
      palette=$(client_soon "Zoom") || palette=""
      if [ -n "$palette" ]; then
        local pw ph
        read -r _ _ pw ph < <(frame_rect "$map")
        move_frame "$map" $((screen_width - pw)) $((screen_height - ph))
        wait_for "read -r x y _ _ < <(frame_rect $map); [ \$x -gt $((screen_width - pw - 60)) ] && [ \$y -gt $((screen_height - ph - 60)) ]" || status=1
        read -r x y width height < <(frame_rect "$map")
        [ $((x + width)) -eq $screen_width ] && [ $((y + height)) -eq $screen_height ] ||
          { echo "FAILED: the map moved into the bottom right corner is at $x,$y ${width}x$height"; status=1; }
        local x y width height
        while :; do
          read -r x y width height < <(frame_rect "$palette")
          on_screen palette "$x" "$y" "$width" "$height" >/dev/null && [ "$(level "$palette")" -gt "$(level "$map")" ] && break
          kill -0 "$app" 2>/dev/null || break
          read -rt 0.1 <> <(:) || true
        done
        echo "the map's palette at $x,$y ${width}x$height after the map was moved to $(frame_rect "$map")"
        on_screen "the palette of the moved map" "$x" "$y" "$width" "$height" || status=1
        [ "$(level "$palette")" -gt "$(level "$map")" ] || { echo "FAILED: the palette is below its map"; status=1; }
        keep_picture map_moved
      else
        echo "FAILED: no palette of the map (clients: $(client_names))"; status=1
      fi
      # The line scan moved, then made larger, as a person would (one drag
      # after the other; a move and a resize asked at once can reach the
      # program in either order): the next starts open it where it was
      # left, at its new size.
      read -r _ _ width height _ < <(window_rect "$linescan")
      xdotool windowmove "$linescan" 1150 120
      wait_for "read -r x _ _ _ _ < <(window_rect $linescan); [ \$x -ge 1140 ]" ||
        { echo "FAILED: the line scan was not moved: $(window_rect "$linescan")"; status=1; }
      xdotool windowsize "$linescan" $((width + 30)) $((height + 20))
      wait_for "read -r _ _ w h _ < <(window_rect $linescan); [ \$w -eq $((width + 30)) ] && [ \$h -eq $((height + 20)) ]" ||
        { echo "FAILED: the line scan was not made larger: $(window_rect "$linescan")"; status=1; }
      read -r x _ _ _ _ < <(window_rect "$linescan")
      [ "$x" -ge 1140 ] || { echo "FAILED: the line scan made larger went back: $(window_rect "$linescan")"; status=1; }
      # The rectangles the windows are left at, which the next starts
      # must open them at.
      rects[0]="main $(frame_rect "$main") image $(frame_rect "$image") linescan $(frame_rect "$linescan") map $(frame_rect "$map") graph $(frame_rect "$graph")"
      echo "start 1 leaves: ${rects[0]}"
      # The map minimised goes alone.
      xdotool windowminimize "$map"
      until iconic "$map" || ! kill -0 "$app" 2>/dev/null; do read -rt 0.1 <> <(:) || true; done
      iconic "$map" || { echo "FAILED: the map was not minimised"; status=1; }
      iconic "$main" && { echo "FAILED: minimising the map minimised the main window"; status=1; }
      iconic "$image" && { echo "FAILED: minimising the map minimised the image window"; status=1; }
      keep_picture map_minimised
    fi
    touch "$work/looked.$start"
    wait $app || { echo "FAILED: start $start: korvane exited with $?"; status=1; }
  done
  # Every start put them back where the first left them.
  local n
  for n in $(seq 1 $((${#rects[@]} - 1))); do
    [ "${rects[$n]}" = "${rects[0]}" ] || { echo "FAILED: start $((n + 1)) shows '${rects[$n]}', start 1 '${rects[0]}'"; status=1; }
  done
  kill $wm 2>/dev/null
  return $status
}
if [ -n "${KV_X_INNER:-}" ]; then
  . "$(dirname "$self")/x_pictures.sh"
  inner
  exit $?
fi

. "$(dirname "$0")/sample_work.sh"
sample_work --fail --tools xarrange --cd --drive-c --platform xcb
command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup.sh)"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"

# The first start opens the windows (the main window no longer on top);
# every later start finds them open again as the first left them.
for start in 1 2 3 4 5 6; do
  {
    printf 'PRESS 1\nPRESS 7\n'
    if [ $start = 1 ]; then
      # Options > "Not On Top" (the options keep it for the next starts),
      # the image control, whose panel's camera 7 opens the line scan.
      printf 'COMMAND 40137\nCOMMAND 40003\nMODELESS DIGITIZE_CONTROL PRESS 1965\n'
    fi
    # The graph and the map.
    printf 'COMMAND 40100\nCHECK 1513 1\nCHECK 1515 1\nPRESS 1\nCOMMAND 40146\n'
    printf 'IDLE\nWAITPAINT\nSTATE opened\nWAITFILE %s/looked.%s\nQUIT\nPRESS 7\nPRESS 7\nPRESS 7\nPRESS 7\n' "$work" "$start"
  } >"$work/start$start.kvs"
done

screen_width=1600 screen_height=1000
export work korvane area_check run_limit screen_width screen_height KV_X_INNER=1
. "$here/x_server.sh"
x_server_start $screen_width $screen_height || fail "no X server"
timeout -k 15 $((run_limit + 120)) "$self" "$korvane" "$make_sample" "$area_check" 2>&1 | tee "$work/report"
code=${PIPESTATUS[0]}
x_server_stop
[ $code -eq 0 ] || fail "the windows are not arranged as on a desktop"
echo "ok"
