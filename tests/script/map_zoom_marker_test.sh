#!/usr/bin/env bash
# The map zooms about the position on show: record 5 of the sample shown
# with the image window and its panel, the map opened (its first drawing
# shows the marker), zoomed in six times with the palette's In and the map
# menu's Zoom In and out twice: the marker stays at the place of the window
# where it was drawn first, in view. POSITION names the marker as drawn,
# not the point a mouse move over the map last read.
#   map_zoom_marker_test.sh KORVANE MAKE_SAMPLE MAP_WINDOW_CHECK
set -u
korvane=$1
make_sample=$2
check=$3
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c

shot() { echo "SNAPSHOT $work/$1.png MapWClass"; }
{
  echo "PRESS 1"
  echo "PRESS 7"
  echo "COMMAND 40003"
  echo "COMMAND 190"
  echo "CLICKROW 4"
  echo "COMMAND 40146"
  echo "WAITPAINT"
  shot open
  echo "POSITION open"
  for i in 1 2 3 4 5 6; do
    if [ $((i % 2)) = 1 ]; then echo "MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208"; else echo "COMMAND 40142 MapWClass"; fi
    shot in$i
    echo "POSITION in $i"
  done
  echo "MOUSE MapWClass MOVE 12 15"
  echo "POSITION moved"
  echo "MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2209"
  echo "COMMAND 40143 MapWClass"
  shot out
  echo "POSITION out"
  echo "QUIT"
} >"$work/script.kvs"
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"
grep -q '^MESSAGE ' "$work/stderr" && fail "a message box: $(grep '^MESSAGE ' "$work/stderr")"
[ -n "${KV_KEEP_PICTURES:-}" ] && cp "$work"/*.png "$KV_KEEP_PICTURES/"
field() { sed -n "s/.*[ |]$1=\([^ ]*\).*/\1/p" <<<"$2"; }
open=$(grep '^POSITION open|' "$work/stderr")
marker=$(field marker "$open")
[ "$marker" != "-" ] && [ "$(field inview "$open")" = 1 ] || fail "the map opened without the marker in view: $open"
# At the opening scale the marker is a dot on the map's picture.
for p in in1 in2 in3 in4 in5 in6 out; do
  "$check" zoomed "$work/open.png" "$work/$p.png" 1 || fail "$p: the marker left the place it was drawn at"
done
grep '^POSITION ' "$work/stderr" | while IFS= read -r line; do
  [ "$(field marker "$line")" = "$marker" ] || { echo "the marker is not the one drawn: $line"; exit 1; }
  [ "$(field inview "$line")" = 1 ] || { echo "the marker is out of view: $line"; exit 1; }
done || fail "POSITION did not name the marker on show"
echo "ok"
