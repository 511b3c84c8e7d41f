#!/usr/bin/env bash
# Every command of the main menu that walks the records or the pictures
# leaves the place on show where it was. Record 5 of the sample is clicked
# and the panel steps 34 pictures on, to image 2434, which records 4 and 5
# both hold; the line scan, the position panel and the map are open. Then
# each command runs from there (after the records it walks are marked): the
# picture, the record and the milepoint the panel shows, and the picture of
# every camera, are those from before, and stay so after a step on and one
# back (the set of the pictures is current, its cameras on the place).
#   place_kept_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c

data="$work/sample/DATA/"
# The commands, one a line: a name, then the script lines that run it and
# answer its dialogs (separated by ";").
commands=(
  "mark|COMMAND 40037;PRESS 1"
  "map|COMMAND 40037;PRESS 1;COMMAND 40308;IDLE"
  "unmap|COMMAND 40037;PRESS 1;COMMAND 40309;IDLE"
  "raw|COMMAND 40097;CHECK 1505 1;CHECK 1512 1;CHECK 1519 0;CHECK 1506 0;CHECK 1507 0;CHECK 1508 0;CHECK 1612 0;CHECK 1902 0;CHECK 1992 0;CHECK 1994 0;PRESS 1;IDLE"
  "update|COMMAND 40037;PRESS 1;COMMAND 40099;CHECK 1510 1;CHECK 1517 1;CHECK 1518 1;CHECK 1895 0;PRESS 1;IDLE"
  "print|COMMAND 40037;SET 1264 1;SET 1265 6;PRESS 1;COMMAND 40107;CHECK 1523 1;CHECK 1524 1;CHECK 1989 0;SET 1561 100;PRESS 1;SET 1066 ,;CHECK 1299 1;PRESS 1;SET 1295 Place;CHECK 1296 1;PRESS 1;PRINTER ${work}/report.pdf;IDLE"
  "save|COMMAND 40037;SET 1264 1;SET 1265 6;PRESS 1;COMMAND 40161;CHECK 1523 0;CHECK 1524 0;CHECK 1529 0;CHECK 1530 0;CHECK 1989 1;CHECK 1967 1;SET 1561 50;PRESS 1;SET 1063 1;SET 1064 2;SET 1066 ,;CHECK 1071 1;CHECK 1072 1;CHECK 1299 1;CHECK 1887 1;PRESS 1;FILE ${data}report.txt;IDLE"
  "severity|COMMAND 40037;SET 1264 1;SET 1265 36;PRESS 1;COMMAND 40113;PRESS 1;IDLE"
  "analysis|COMMAND 40037;PRESS 1;COMMAND 40128;CHECK 1687 0;CHECK 1688 0;CHECK 1689 0;CHECK 1938 0;CHECK 1939 0;CHECK 1940 0;CHECK 1944 0;CHECK 1964 0;CHECK 1968 0;CHECK 1969 0;CHECK 1943 1;PRESS 1;PRESS 1;PRINTER ${work}/density.pdf;IDLE"
  "distress|COMMAND 40037;PRESS 1;COMMAND 40095;CHECK 1683 0;PRESS 1;IDLE"
  "rater|COMMAND 40192;IDLE"
  "shape|COMMAND 40037;SET 1264 1;SET 1265 6;PRESS 1;COMMAND 40270;SET 1252 250;PRESS 1;FILE ${data}SEGMENTS.shp;ANSWER OK;IDLE"
  "erd|COMMAND 40130;CHECK 1698 1;CHECK 1699 0;PRESS 1;FILE ${data}record.erd;IDLE"
  "export|COMMAND 40037;SET 1264 4;SET 1265 5;PRESS 1;COMMAND 40189;SET 2053 ${work}/package;CHECK 2054 1;CHECK 2055 1;CHECK 2058 0;CHECK 2059 0;PRESS 1;IDLE"
  "thumbnails|COMMAND 40037;SET 1264 4;SET 1265 5;PRESS 1;COMMAND 40319;SET 2471 64;SET 2472 32;PRESS 1;PRESS 1;IDLE"
  "crack|COMMAND 40037;SET 1264 4;SET 1265 5;PRESS 1;COMMAND 40332;CHECK 3102 1;PRESS 1;PRESS 1;IDLE"
)

{
  echo "PRESS 1"
  echo "PRESS 7"
  echo "COMMAND 40146"
  echo "COMMAND 40003"
  echo "COMMAND 190"
  echo "MODELESS DIGITIZE_CONTROL PRESS 1965"
  for entry in "${commands[@]}"; do
    name=${entry%%|*}
    echo "CLICKROW 4"
    for i in $(seq 34); do echo "MODELESS DIGITIZE_CONTROL PRESS 1029"; done
    echo "POSITION before $name"
    echo "FRAMES"
    tr ';' '\n' <<<"${entry#*|}"
    echo "POSITION after $name"
    echo "FRAMES"
    echo "MODELESS DIGITIZE_CONTROL PRESS 1029"
    echo "MODELESS DIGITIZE_CONTROL PRESS 1032"
    echo "POSITION stepped $name"
    echo "FRAMES"
  done
  echo "QUIT"
  echo "PRESS 7"
} >"$work/script.kvs"
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"

field() { sed -n "s/.*[ |]$1=\([^ ]*\( mi\)\{0,1\}\).*/\1/p" <<<"$2"; }
lines=$(grep -E '^(POSITION|FRAMES)' "$work/stderr")
[ "$(grep -c '^POSITION ' <<<"$lines")" -eq $((3 * ${#commands[@]})) ] || fail "$((3 * ${#commands[@]})) POSITION lines"
failed=""
for entry in "${commands[@]}"; do
  name=${entry%%|*}
  before=$(grep -A1 "^POSITION before $name|" <<<"$lines")
  b=$(head -1 <<<"$before")
  # The place clicked and stepped to: record 5, image 2434, 11.321 mi.
  [ "$(field image "$b")|$(field panel "$b")|$(field mp "$b")" = "2434|5|11.321 mi" ] || fail "$name: not at the place: $b"
  for when in after stepped; do
    after=$(grep -A1 "^POSITION $when $name|" <<<"$lines")
    a=$(head -1 <<<"$after")
    for f in image panel mp; do
      [ "$(field $f "$a")" = "$(field $f "$b")" ] || failed+="$name ($when): $f $(field $f "$b") became $(field $f "$a")"$'\n'
    done
    # Every camera shows the picture it showed before.
    [ "$(tail -1 <<<"$after")" = "$(tail -1 <<<"$before")" ] ||
      failed+="$name ($when): $(tail -1 <<<"$before") became $(tail -1 <<<"$after")"$'\n'
  done
done
[ -z "$failed" ] || fail "the place on show moved:"$'\n'"$failed"
echo "ok"
