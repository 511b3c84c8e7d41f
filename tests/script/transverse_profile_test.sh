#!/usr/bin/env bash
# The transverse profile graph on the sample: "Save Transverse Profile"
# refused while the graph is closed; the graph opened from the Sensor menu
# on the first record (its first profile has no point), the images stepped
# from the control panel (the graph follows) and paged with ">>", the
# profile saved each time. Each saved file has 1280 lines "N value"; the
# first is flat; the sample's ruts are one shape whose depth is known per
# image, so two saved ruts stand in the ratio of two of the known depths.
#   transverse_profile_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --tools script --keep KEEP --cd

cat >"$work/profile.kvs" <<SCRIPT
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 0
COMMAND 40259
COMMAND 40255
PRESS 1
COMMAND 40259
FILE $work/first.txt
MODELESS DIGITIZE_CONTROL SET 2203 30
MODELESS DIGITIZE_CONTROL PRESS 1029
COMMAND 40259
FILE $work/stepped.txt
MODELESS ID_GRAPH_PAGE_INO PRESS 2367
COMMAND 40259
FILE $work/paged.txt
SNAPSHOT $work/profile.png INOGraphWClass
QUIT
SCRIPT
KORVANE_SCRIPT="$work/profile.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr" || { cat "$work/stderr"; exit 1; }
status=0
fail() { echo "$1"; status=1; }
grep -q '^DIALOG ID_SENSOR_GRAPHS_INO' "$work/stderr" || fail "the options dialog did not open"
messages=$(grep -E '^(SCRIPT|MESSAGE) ' "$work/stderr")
[ "$messages" = "MESSAGE |ERROR. Transverse Graph must be open" ] || fail "unexpected lines: $messages"
[ "$(grep -c '^FILEDIALOG SAVE TRANSVERSE PROFILE TO FILE (.TXT)|' "$work/stderr")" = 3 ] || fail "not three save dialogs"
[ -s "$work/profile.png" ] || fail "no picture of the window"
[ "$(wc -l <DATA/1/imageino.001)" -gt 1000 ] || fail "the image index was not built"
for f in first stepped paged; do
  [ -f "$work/$f.txt" ] || { fail "$f.txt was not saved"; continue; }
  awk 'NF != 2 || $1 != NR || $2 !~ /^-?[0-9]+\.[0-9][0-9][0-9][0-9][0-9][0-9]$/ {bad = 1} END {exit bad || NR != 1280}' "$work/$f.txt" ||
    fail "$f.txt is not 1280 lines of point and value"
done
awk '$2 != "0.000000" {bad = 1} END {exit bad}' "$work/first.txt" || fail "the profile without points is not flat"
low() { sort -k2 -g "$work/$1.txt" | head -1 | cut -d' ' -f2; }
a=$(low stepped)
b=$(low paged)
# The depths of the sample's left ruts are 4 to 9 mm: the two saved ruts
# stand as two of them, and the step moved on.
awk -v a="$a" -v b="$b" 'BEGIN {
  if (a >= 0 || b >= 0) exit 1
  for (p = 4; p <= 9; ++p) for (q = 4; q <= 9; ++q)
    if (p != q && (a / b - p / q) ^ 2 < 1e-6) exit 0
  exit 1 }' || fail "the saved ruts ($a, $b) are not in the ratio of two known depths"
[ $status -eq 0 ] || { echo "--- standard error:"; cat "$work/stderr"; exit 1; }
echo "ok: the transverse profile graph opened, followed the image, paged and saved (ruts $a and $b)"
