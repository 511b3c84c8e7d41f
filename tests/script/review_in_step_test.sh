#!/usr/bin/env bash
# Reviewing the sample with every window that follows the image open: the
# records mapped on a new map, the image window with its panel, the line
# scan, the position panel and the sensor graph. Record 5 is shown (its
# first image lies in record 4 too), then the images step 10 times back
# across the start of record 5 with the line scan's arrow key and 10 times
# forward with the panel's ">>" button. At every step the position panel
# names a record whose image range holds the picture on show, the record
# kept while it holds it, the sensor graph's page holds the picture, and
# the map's marker has moved and lies in the map's view.
#   review_in_step_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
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
  for i in $(seq 10); do echo "KEY LineScanWClass LEFT"; echo "POSITION back $i"; done
  for i in $(seq 10); do echo "MODELESS DIGITIZE_CONTROL PRESS 1029"; echo "POSITION forward $i"; done
  echo "FRAMES"
  echo "SNAPSHOT $work/map.png MapWClass"
  echo "QUIT"
} >"$work/script.kvs"
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"
[ -n "${KV_KEEP_PICTURES:-}" ] && cp "$work"/*.png "$work/stderr" "$KV_KEEP_PICTURES/"

field() { sed -n "s/.*[ |]$1=\([^ ]*\).*/\1/p" <<<"$2"; }
positions=$(grep '^POSITION ' "$work/stderr")
[ "$(wc -l <<<"$positions")" -eq 22 ] || fail "22 POSITION lines"
# Opening the line scan and the graph keeps record 5 on show at its first image.
first=$(sed -n 1p <<<"$positions")
[ "$(field panel "$first")" = 5 ] || fail "the line scan opened on record 5: $first"
[ "$(field image "$first")" = 2400 ] || fail "the line scan opened at image 2400: $first"
previous_marker=""
previous_image=""
crossed=0
moves=0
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
  # A line-scan step moves one line-scan picture; the roadway pictures, and
  # so the position, move every few steps, and the marker with them.
  if [[ "$line" == "POSITION back "* || "$line" == "POSITION forward "* ]]; then
    if [ "$image" != "$previous_image" ]; then
      moves=$((moves + 1))
      [ "$marker" != "$previous_marker" ] || fail "the map's marker did not move with the position: $line"
    fi
  fi
  [ "$panel" = 4 ] && crossed=1
  previous_marker=$marker
  previous_image=$image
done <<<"$positions"
[ $crossed = 1 ] || fail "the steps never reached record 4"
[ $moves -ge 4 ] || fail "the position moved only $moves times in 20 steps"
# Record 4 (it holds images 2250 to 2459) is kept on the way forward.
[ "$(field panel "$(tail -1 <<<"$positions")")" = 4 ] || fail "record 4 not kept: $(tail -1 <<<"$positions")"
echo "ok"
