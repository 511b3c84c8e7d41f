#!/usr/bin/env bash
# Reviewing the sample with every window that follows the image open: the
# records mapped on a new map, the image window with its panel, the line
# scan, the position panel and the sensor graph. Record 5 is shown (its
# first image lies in record 4 too), then the images step 10 times back
# across the start of record 5 with the line scan's arrow key and 10 times
# forward with the panel's ">>" button. Every step moves the line scan one
# picture, and at every step the position panel names a record whose image
# range holds the picture on show, the record kept while it holds it, the
# sensor graph's page holds the picture, camera 1 shows the picture on show
# and the line scan its picture there (the one whose stretch holds it after
# a jump into another record), and the map's marker has moved and lies in
# the map's view, as it does after the map was zoomed in with In. Pictures
# of the map show the sample's roads and the record lines, and, zoomed in,
# the marker (a dot of 16 pixels) on the record lines and on the roads,
# gone back along them and forward again.
#   review_in_step_test.sh KORVANE MAKE_SAMPLE MAP_WINDOW_CHECK
set -u
korvane=$1
make_sample=$2
check=$3
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c

{
  echo "PRESS 1"
  echo "PRESS 7"
  echo "COMMAND 40146"
  echo "CLICKROW 0"
  echo "CLICKROW 19 SHIFT"
  echo "COMMAND 40308"
  echo "IDLE"
  echo "COMMAND 40003"
  echo "CLICKROW 4"
  echo "COMMAND 190"
  echo "MODELESS DIGITIZE_CONTROL PRESS 1965"
  echo "POSITION linescan"
  echo "COMMAND 40100"
  echo "CHECK 1513 1"
  echo "CHECK 1515 1"
  echo "PRESS 1"
  echo "POSITION graph"
  echo "FRAMES"
  # The survey is a few pixels at the map's opening scale (10 degrees
  # across): zoomed in as the README says, with the palette's In (and the
  # map menu's Zoom In), nine times, to 0.02 degrees; the view keeps the
  # marker in sight.
  echo "SNAPSHOT $work/map_open.png MapWClass"
  for i in $(seq 9); do
    if [ $((i % 2)) = 1 ]; then echo "MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208"; else echo "COMMAND 40142 MapWClass"; fi
    [ $i = 3 ] && echo "SNAPSHOT $work/map_in.png MapWClass"
  done
  echo "POSITION zoomed"
  echo "SNAPSHOT $work/map_start.png MapWClass"
  for i in $(seq 10); do echo "KEY LineScanWClass LEFT"; echo "POSITION back $i"; echo "FRAMES"; done
  echo "SNAPSHOT $work/map_back.png MapWClass"
  for i in $(seq 10); do echo "MODELESS DIGITIZE_CONTROL PRESS 1029"; echo "POSITION forward $i"; echo "FRAMES"; done
  echo "SNAPSHOT $work/map_end.png MapWClass"
  echo "QUIT"
} >"$work/script.kvs"
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"
[ -n "${KV_KEEP_PICTURES:-}" ] && cp "$work"/*.png "$work/stderr" "$KV_KEEP_PICTURES/"

field() { sed -n "s/.*[ |]$1=\([^ ]*\).*/\1/p" <<<"$2"; }
positions=$(grep '^POSITION ' "$work/stderr")
[ "$(wc -l <<<"$positions")" -eq 23 ] || fail "23 POSITION lines"
# Opening the line scan and the graph keeps record 5 on show at its first image.
first=$(sed -n 1p <<<"$positions")
[ "$(field panel "$first")" = 5 ] || fail "the line scan opened on record 5: $first"
[ "$(field image "$first")" = 2400 ] || fail "the line scan opened at image 2400: $first"
# A time code as a frame number (30 frames a second).
frame() {
  local h m sec f
  IFS=: read -r h m sec f <<<"$1"
  echo $(((10#$h * 60 + 10#$m) * 60 * 30 + 10#$sec * 30 + 10#$f))
}
# The picture a camera shows in a FRAMES line.
camera() { sed -n "s/.* $1:\([0-9:]*\).*/\1/p" <<<"$2"; }
frames=$(grep '^FRAMES ' "$work/stderr")
[ "$(wc -l <<<"$frames")" -eq 21 ] || fail "21 FRAMES lines"
previous_marker=""
previous_image=""
crossed=0
step=0
while IFS= read -r line; do
  image=$(field image "$line")
  panel=$(field panel "$line")
  holds=$(field holds "$line")
  graph=$(field graph "$line")
  marker=$(field marker "$line")
  [[ ",$holds," == *",$panel,"* ]] || fail "the panel's record $panel does not hold image $image: $line"
  [[ "$line" == "POSITION linescan|"* ]] && continue
  [ "$graph" != "-" ] || fail "the graph is not open: $line"
  [ "${graph%-*}" -le "$image" ] && [ "$image" -le "${graph#*-}" ] || fail "the graph's page misses image $image: $line"
  [ "$(field inview "$line")" = 1 ] || fail "the marker is not in the map's view: $line"
  [ "$(field lines "$line")" -gt 0 ] || fail "no record lines on the map: $line"
  if [[ "$line" == "POSITION back "* || "$line" == "POSITION forward "* ]]; then
    step=$((step + 1))
    shown=$(sed -n "$((step + 1))p" <<<"$frames")
    # Camera 1 shows the image on show; the line scan shows it too, or,
    # after a jump into another record, its picture whose stretch holds it
    # (the sample's line-scan pictures lie 6 frames apart).
    [ "$(frame "$(camera 1 "$shown")")" = "$image" ] || fail "camera 1 is not at image $image: $shown"
    linescan=$(frame "$(camera 7 "$shown")")
    [ "$linescan" -le "$image" ] && [ "$image" -lt $((linescan + 6)) ] || fail "the line scan is not at image $image: $shown"
    if [[ "$line" == "POSITION back "* ]]; then
      [ "$image" -lt "$previous_image" ] || fail "the step back did not move: $line"
    else
      [ "$image" -gt "$previous_image" ] || fail "the step forward did not move: $line"
    fi
    [ "$marker" != "$previous_marker" ] || fail "the map's marker did not move with the position: $line"
  fi
  [ "$panel" = 4 ] && crossed=1
  previous_marker=$marker
  previous_image=$image
done <<<"$positions"
[ $step = 20 ] || fail "20 steps"
# The map's pictures: at the opening scale the roads layer in its grey and
# the record lines in blue; zoomed in, the record lines along the view and
# the marker, which went back along the survey (to the south-west) and
# forward again.
"$check" count "$work/map_open.png" 128 128 128 10 10000000 || fail "no roads on the map"
# At the opening scale the survey lies under the marker: three zooms in
# (1.25 degrees across) show its record lines.
"$check" count "$work/map_in.png" 0 0 255 1 10000000 || fail "no record lines on the map"
for p in map_start map_back map_end; do
  "$check" count "$work/$p.png" 0 0 255 200 10000000 || fail "$p: no record lines along the zoomed map"
  # The records lie on the road they were driven on: the records of a set
  # follow one another, so their lines cover it, and what grey shows lies
  # beside them.
  "$check" near "$work/$p.png" 128 128 128 0 0 255 60 0 || fail "$p: the record lines are not on the roads"
done
"$check" moved "$work/map_back.png" "$work/map_start.png" || fail "the marker did not go back along the survey"
"$check" moved "$work/map_back.png" "$work/map_end.png" || fail "the marker did not come forward again"
[ $crossed = 1 ] || fail "the steps never reached record 4"
# Record 4 (it holds images 2250 to 2459) is kept on the way forward.
[ "$(field panel "$(tail -1 <<<"$positions")")" = 4 ] || fail "record 4 not kept: $(tail -1 <<<"$positions")"
echo "ok"
