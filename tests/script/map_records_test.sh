#!/usr/bin/env bash
# Road-section records on the map of the sample survey, the whole program
# with no screen: the record colours chosen (green and orange, alternating),
# Create Map, records 19 to 22 marked (two of set 1, two of set 2) and
# Map Records; the lines show in both colours and the mapped rows of the
# list turn blue. Record 20 mapped alone centres the view on its lines; a
# click there, after record 1 was made current, makes record 20 current
# again (its copy to the transfer file says so) and widens its lines while
# the button is held (with the image window open, which shows its images). Delete Records From Map answered Yes takes every line
# off and the rows are black again; the object files go when the map closes.
#   map_records_test.sh KORVANE MAKE_SAMPLE CHECK
set -u
korvane=$1
make_sample=$2
check=$3
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c

# The centre of the map window's client area (622 x 443), where the view's centre lies.
cx=311
cy=221
{
  echo "PRESS 1"
  echo "PRESS 7"
  echo "COMMAND 40146"
  echo "COMMAND 40312"
  echo "COLOR 0 160 0"
  echo "COMMAND 40250"
  echo "COLOR 200 100 0"
  echo "COMMAND 40249"
  echo "SNAPSHOT $work/list_before.png"
  echo "CLICKROW 18"
  echo "CLICKROW 21 SHIFT"
  echo "COMMAND 40308"
  echo "IDLE"
  for i in 1 2 3 4 5 6 7 8; do echo "MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208"; done
  echo "SNAPSHOT $work/mapped.png MapWClass"
  echo "SNAPSHOT $work/list_mapped.png"
  # Record 20 alone: the view centres on its lines.
  echo "CLICKROW 19"
  echo "COMMAND 40308"
  echo "IDLE"
  # The image window open, the click shows the picked record's images.
  echo "COMMAND 40003"
  echo "CLICKROW 0"
  echo "SNAPSHOT $work/centred.png MapWClass"
  echo "MOUSE MapWClass DOWN $cx $cy"
  echo "SNAPSHOT $work/picked.png MapWClass"
  echo "SNAPSHOT $work/list_picked.png"
  echo "MOUSE MapWClass UP $cx $cy"
  echo "SNAPSHOT $work/released.png MapWClass"
  echo "COMMAND 143"
  echo "CLICKROW 18"
  echo "CLICKROW 21 SHIFT"
  echo "COMMAND 40309"
  echo "PRESS 1"
  echo "IDLE"
  echo "SNAPSHOT $work/deleted.png MapWClass"
  echo "SNAPSHOT $work/list_deleted.png"
  echo "QUIT"
} >"$work/script.kvs"
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^MESSAGE ' "$work/stderr" && fail "a message box"
grep -q '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"
[ -n "${KV_KEEP_PICTURES:-}" ] && cp "$work"/*.png "$work/stderr" "$KV_KEEP_PICTURES/" && cp "$work/sample/DATA/temp.tmp" "$KV_KEEP_PICTURES/" 2>/dev/null
green="0 160 0"
orange="200 100 0"
# Four records of 12 to 18 lines each, in two colours by turns (the map
# zoomed about the marker, at the start of record 19 clicked first: part
# of the lines lies beyond the view).
"$check" count "$work/mapped.png" $green 50 1000000 || fail "the lines of colour 1"
"$check" count "$work/mapped.png" $orange 50 1000000 || fail "the lines of colour 2"
# The list: the four mapped rows in blue, none before and none after the delete.
"$check" count "$work/list_before.png" 0 0 255 0 0 || fail "blue rows before the mapping"
"$check" count "$work/list_mapped.png" 0 0 255 20 1000000 || fail "the mapped rows in blue"
"$check" count "$work/list_deleted.png" 0 0 255 0 0 || fail "blue rows after the delete"
# Record 20 drawn again in colour 1 over its colour 2 lines; held, they widen.
lines=$("$check" count "$work/centred.png" $green 50 1000000 | sed 's/.*: \([0-9]*\) pixels.*/\1/') ||
  fail "record 20's lines in view"
"$check" count "$work/picked.png" $green $((lines * 3 / 2)) 1000000 || fail "the picked record's lines widened"
# Released, they narrow again (the marker at the record may cover a few pixels).
"$check" count "$work/released.png" $green $((lines * 9 / 10)) $((lines * 11 / 10)) || fail "the lines narrowed again"
# The record picked is the one copied: record 20 (section 30020) alone.
grep -aq "30020" "$work/sample/DATA/temp.tmp" || fail "record 20 not current after the click"
grep -aq "30001" "$work/sample/DATA/temp.tmp" && fail "record 1 still current after the click"
"$check" count "$work/deleted.png" $green 0 0 || fail "lines of colour 1 after the delete"
"$check" count "$work/deleted.png" $orange 0 0 || fail "lines of colour 2 after the delete"
for f in DATA/1/maphobj.001 DATA/2/maphobj.002; do
  [ -e "$work/sample/$f" ] && fail "$f left after the map closed"
done
echo "ok: records mapped in two colours, picked, highlighted and deleted"
