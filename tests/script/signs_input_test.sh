#!/usr/bin/env bash
# Inventorying a sign at the image on the sample, in two runs of one sample
# folder. The first run loads a roadway location calibration, opens the sign
# input panel from the Signs menu on a record of set 1, programs item 31
# ("Bus Stop"), clicks a point on the roadway picture, takes it as the
# item's point and ADDs it; the new record heads the signs list (a click on
# it shows its image), set 1 is saved and at the close the item
# configuration is saved too. The second run finds the panel open again at
# start-up with the programmed item on its button.
#   signs_input_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd --drive-c
folder="$work/sample/"
file=DATA/1/signinv.001
lines_before=$(wc -l <"$file")
# A calibration of camera 1 (as the location calibration test records it).
printf '%s\r\n' KorvaneII_Location_Measurements_Calibrations '1 1 0 0 1 0 0 0 ' '960 281' \
  '480 270 10.000000' '480 240 15.000000' '480 210 22.000000' '480 180 35.000000' '480 150 60.000000' \
  '480 125 120.000000' '12.000000 450 150 510 150' '12.000000 350 260 610 260' '480' >"$work/roadway.txt"

cat >"$work/first.kvs" <<EOS
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 1
COMMAND 40339
FILE $work/roadway.txt
COMMAND 40009
TEXT ID_SIGNS_INPUT1 1131
MODELESS ID_SIGNS_INPUT1 PRESS 1108
MODELESS ID_SIGNS_EDIT SET 1133 Bus Stop
MODELESS ID_SIGNS_EDIT SET 1138 D4-3
MODELESS ID_SIGNS_EDIT SET 1139 N
MODELESS ID_SIGNS_EDIT SET 1140 95
MODELESS ID_SIGNS_EDIT PRESS 1214
TEXT ID_SIGNS_INPUT1 1108
MODELESS ID_SIGNS_INPUT1 PRESS 1108
MOUSE ZEL319WClass DOWN 510 210
MOUSE ZEL319WClass UP 510 210
MODELESS ID_SIGNS_EDIT PRESS 2684
TEXT ID_SIGNS_EDIT 2677
TEXT DisplayVideoTC 191
SNAPSHOT ${folder}sign_entry.png ID_SIGNS_EDIT
MODELESS ID_SIGNS_EDIT PRESS 1
MOUSE SignsWClass CLICK 60 24
TEXT DisplayVideoTC 191
SNAPSHOT ${folder}sign_panel.png ID_SIGNS_INPUT1
COMMAND 40014 SignsWClass
QUIT
PRESS 1
FILE ${folder}DATA/SAMPLE.c13
EOS
KORVANE_SCRIPT="$work/first.kvs" timeout "$run_limit" "$korvane" 2>"$work/first.err" || { cat "$work/first.err"; exit 1; }
status=0
fail() { echo "$1"; status=1; }
expect() { grep -qxF -- "$2" "$1" || fail "$(basename "$1") does not hold: $2"; }
expect "$work/first.err" "TEXT ID_SIGNS_INPUT1 1131|Page 1 (  1- 50)"
expect "$work/first.err" "TEXT ID_SIGNS_INPUT1 1108|31-Bus Stop"
# The point was located: a milepoint in the end field.
mp=$(grep '^TEXT ID_SIGNS_EDIT 2677|' "$work/first.err" | sed 's/^TEXT ID_SIGNS_EDIT 2677|//')
awk -v m="$mp" 'BEGIN { exit !(m + 0 > 0) }' || fail "no point milepoint: '$mp'"
# The record heads the list: its click shows the image before its start,
# the image on show when it was added.
shown=$(grep '^TEXT DisplayVideoTC 191|' "$work/first.err" | sed 's/^TEXT DisplayVideoTC 191|//')
at=$(echo "$shown" | sed -n 1p)
after=$(echo "$shown" | sed -n 2p)
frames() { echo "$1" | awk -F: '{ print (($1 * 60 + $2) * 60 + $3) * 30 + $4 }'; }
[ -n "$at" ] && [ "$(frames "$after")" = "$(($(frames "$at") - 1))" ] ||
  fail "the list's first record does not show the image before $at: $after"
# Saved: one line more in signinv.001, the new record last.
[ "$(wc -l <"$file")" = "$((lines_before + 1))" ] || fail "signinv.001 holds $(wc -l <"$file") lines"
last=$(tail -n 1 "$file")
case "$last" in
  '!30!Bus Stop!D4-3!'*) ;;
  *) fail "the last record of signinv.001: ${last:0:60}" ;;
esac
grep -q 'Bus\*Stop' DATA/SAMPLE.c13 || fail "the programmed item was not saved in SAMPLE.c13"
[ "$(value 4517)" = "1" ] || fail "the open panel was not kept for the next start: $(value 4517)"
for f in sign_entry.png sign_panel.png; do [ -s "$f" ] || fail "$f was not written"; done
if grep -q '^MESSAGE ' "$work/first.err"; then grep '^MESSAGE ' "$work/first.err"; status=1; fi

# The second run: the panel is open at start-up.
printf 'PRESS 1\nPRESS 7\nTEXT ID_SIGNS_INPUT1 1108\nQUIT\n' >"$work/second.kvs"
KORVANE_SCRIPT="$work/second.kvs" timeout "$run_limit" "$korvane" 2>"$work/second.err" || { cat "$work/second.err"; exit 1; }
expect "$work/second.err" "TEXT ID_SIGNS_INPUT1 1108|31-Bus Stop"
if grep -q '^SCRIPT ' "$work/first.err" "$work/second.err"; then grep '^SCRIPT ' "$work"/*.err; status=1; fi
if [ $status -ne 0 ]; then
  echo "--- first run:"; cat "$work/first.err"
  echo "--- second run:"; cat "$work/second.err"
  exit 1
fi
echo "ok: a sign programmed, located, added, listed, saved, and the panel reopened"
