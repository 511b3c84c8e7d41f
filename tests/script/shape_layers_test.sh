#!/usr/bin/env bash
# Shape files on the map of the sample survey, the whole program with no
# screen: Create Map, zoomed in on the survey; the colours of the first two
# layer positions chosen (blue, purple); Open Shape File lays the sample's
# boundary and its roads under the survey, each in its colour, and the list
# window shows them; the same file opened again is refused; the list
# window's Close Shape File takes the first layer (the boundary) off, and the
# roads move to the first position with their colour. The options file
# keeps the colours of the positions as they were moved.
#   shape_layers_test.sh KORVANE MAKE_SAMPLE CHECK
set -u
korvane=$1
make_sample=$2
check=$3
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c

data="$work/sample/DATA"
{
  echo "PRESS 1"
  echo "PRESS 7"
  echo "COMMAND 40146"
  for i in 1 2 3 4 5; do echo "MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208"; done
  echo "SNAPSHOT $work/empty.png MapWClass"
  echo "COMMAND 40310"
  echo "COLOR 0 0 200"
  echo "COMMAND 40307"
  echo "FILE $data/boundary.shp"
  echo "COMMAND 40310"
  echo "COLOR 150 0 150"
  echo "COMMAND 40307"
  echo "FILE $data/roads.shp"
  echo "SNAPSHOT $work/layers.png MapWClass"
  echo "SNAPSHOT $work/list.png GPS_SHAPE_FILES"
  echo "COMMAND 40307"
  echo "FILE $data/roads.shp"
  echo "MODELESS GPS_SHAPE_FILES PRESS 2"
  echo "SNAPSHOT $work/closed.png MapWClass"
  echo "QUIT"
} >"$work/script.kvs"
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"
[ "$(grep '^MESSAGE ' "$work/stderr")" = "MESSAGE |Error. File $data/roads.shp already open" ] ||
  fail "the messages: $(grep '^MESSAGE ' "$work/stderr")"
[ -n "${KV_KEEP_PICTURES:-}" ] && cp "$work"/*.png "$KV_KEEP_PICTURES/"
blue="0 0 200"
purple="150 0 150"
"$check" count "$work/empty.png" $blue 0 0 || fail "the boundary before it was opened"
"$check" count "$work/empty.png" $purple 0 0 || fail "the roads before they were opened"
# The boundary's outline and the four roads across the survey.
"$check" count "$work/layers.png" $blue 500 1000000 || fail "the boundary in its colour"
"$check" count "$work/layers.png" $purple 500 1000000 || fail "the roads in their colour"
"$check" count "$work/closed.png" $blue 0 0 || fail "the boundary after its layer was closed"
"$check" count "$work/closed.png" $purple 500 1000000 || fail "the roads after the boundary was closed"
# The list window showed the two files, and its picture was taken.
[ -s "$work/list.png" ] || fail "no picture of the list window"
# Position 1 took the roads' colour, position 2 kept its own.
cd "$work/sample" || fail "no sample"
first="$(value 4406) $(value 4407) $(value 4408)"
second="$(value 4409) $(value 4410) $(value 4411)"
[ "$first" = "$purple" ] || fail "the first position's colour: $first"
[ "$second" = "$purple" ] || fail "the second position's colour: $second"
echo "ok: shape layers drawn in their colours, listed, refused twice and closed"
