#!/usr/bin/env bash
# The GPS map on the sample survey, the whole program with no screen: Create
# Map opens the map window on the sample's road sections with the red marker
# at the place the start-up showed (record 1's start), the roads of the map
# document's layer in grey; a click on record 6 moves the marker to its
# start; the palette's In and the map menu's Zoom In zoom four
# times, and Zoom Out once, each about the marker, which stays where it
# was drawn; a Shift
# rectangle zooms to what it holds; a click on record 12 moves the marker
# north-east along the road; a Ctrl drag draws the measure line and the
# status text; a Shift click without a drag and a second Create Map leave the
# view as it was, and the one palette still zooms out about the marker. Opening the database
# again closes the map window, whose rectangle the options file keeps. The
# pictures of the client area are checked for the marker's places.
#   map_window_test.sh KORVANE MAKE_SAMPLE CHECK
set -u
korvane=$1
make_sample=$2
check=$3
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c

shot() { echo "SNAPSHOT $work/$1.png MapWClass"; }
{
  # Load the sample's database, no previous position.
  echo "PRESS 1"
  echo "PRESS 7"
  echo "COMMAND 40146"
  shot open
  echo "CLICKROW 5"
  shot record5
  echo "MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208"
  echo "COMMAND 40142 MapWClass"
  shot zoomed2
  echo "MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208"
  echo "COMMAND 40142 MapWClass"
  shot zoomed
  echo "COMMAND 40143 MapWClass"
  shot out
  echo "DRAG MapWClass 160 110 460 320 SHIFT"
  shot rectangle
  echo "CLICKROW 12"
  shot record12
  echo "MOUSE MapWClass DOWN 40 40 CTRL"
  echo "MOUSE MapWClass MOVE 200 120"
  shot measure
  echo "MOUSE MapWClass UP 200 120"
  echo "MOUSE MapWClass CLICK 300 200 SHIFT"
  shot shiftclick
  echo "COMMAND 40146"
  shot again
  echo "MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2209"
  shot palette_out
  # A database opened again closes the data windows, the map among them.
  echo "COMMAND 101"
  echo "FILE $work/sample/DATA/SAMPLE.sec"
  echo "PRESS 7"
  echo "IDLE"
  shot closed
  echo "QUIT"
} >"$work/script.kvs"
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^MESSAGE ' "$work/stderr" && fail "a message box"
# The only script line that found nothing is the picture of the closed window.
notes=$(grep '^SCRIPT ' "$work/stderr")
[ "$notes" = "SCRIPT line $(grep -n "closed.png" "$work/script.kvs" | cut -d: -f1): no window MapWClass" ] ||
  fail "script notes: $notes"
[ -f "$work/closed.png" ] && fail "a picture of the closed map window"
[ -n "${KV_KEEP_PICTURES:-}" ] && cp "$work"/*.png "$KV_KEEP_PICTURES/"
# The marker, a red dot, from the first drawing.
"$check" count "$work/open.png" 255 0 0 50 1000 || fail "the map as it opens: no marker"
# The map document's layer: the sample's roads in grey from the start.
"$check" count "$work/open.png" 128 128 128 20 1000000 || fail "the sample's roads as the map opens"
"$check" zoomed "$work/record5.png" "$work/zoomed2.png" 1 || fail "two zooms in"
"$check" zoomed "$work/zoomed2.png" "$work/zoomed.png" 1 || fail "two more zooms in"
"$check" zoomed "$work/zoomed.png" "$work/out.png" 1 || fail "a zoom out"
"$check" rectangle "$work/out.png" "$work/rectangle.png" 160 110 460 320 || fail "the Shift rectangle"
"$check" moved "$work/rectangle.png" "$work/record12.png" || fail "the marker of record 12"
"$check" measure "$work/measure.png" 40 40 200 120 || fail "the measure line"
"$check" same "$work/record12.png" "$work/shiftclick.png" || fail "a Shift click without a drag"
"$check" same "$work/record12.png" "$work/again.png" || fail "a second Create Map"
"$check" zoomed "$work/again.png" "$work/palette_out.png" 1 || fail "the palette after a second Create Map"
# The window's outer rectangle as it opened: width, height, top, left (the
# sample's place below the main window, moved up onto the smaller screen of
# the no-screen platform).
cd "$work/sample" || fail "no sample"
rect="$(value 3677) $(value 3678) $(value 3679) $(value 3680)"
[ "$rect" = "628 480 320 4" ] || fail "the map window's rectangle in the options: $rect"
echo "ok: the map window zooms, pans to a rectangle, measures and follows the records"
