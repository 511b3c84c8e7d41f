#!/usr/bin/env bash
# The sensor data graph on the sample: opened from the Sensor menu on the
# first record with the IRI of both wheel paths and the RQI of the left one,
# printed; the images stepped from the control panel (the graph follows the
# image on show) and printed again; paged with ">>"; the gyro window opened;
# pictures of both windows taken. The printouts are checked for their texts,
# one page each, and a title of 8 points or more.
#   sensor_graph_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --tools script --keep KEEP --cd

# Both runs start alike: the database loaded, the control panel open, the
# first record shown, the graph opened with the IRI of both wheel paths.
open_graph() { printf 'PRESS 1\nPRESS 7\nCOMMAND 40003\nCLICKROW 0\nCOMMAND 40100\nCHECK 1513 1\nCHECK 1515 1\n'; }
{ open_graph; cat <<SCRIPT; } >"$work/graph.kvs"
CHECK 1990 1
SET 1560 100
PRESS 1
COMMAND 40105
PRINTER $work/first.pdf
MODELESS DIGITIZE_CONTROL SET 2203 30
MODELESS DIGITIZE_CONTROL PRESS 1029
COMMAND 40105
PRINTER $work/stepped.pdf
MODELESS ID_GRAPH_PAGE PRESS 1558
COMMAND 40105
PRINTER $work/paged.pdf
COMMAND 40162
SNAPSHOT $work/graph.png GraphWClass
SNAPSHOT $work/gyro.png GraphGyroWClass
QUIT
SCRIPT
KORVANE_SCRIPT="$work/graph.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr" || { cat "$work/stderr"; exit 1; }
status=0
fail() { echo "$1"; status=1; }
grep -q '^DIALOG ID_SENSOR_GRAPHS' "$work/stderr" || fail "the graph options dialog did not open"
if grep -qE '^(SCRIPT|MESSAGE) ' "$work/stderr"; then fail "unexpected lines:"; grep -E '^(SCRIPT|MESSAGE) ' "$work/stderr"; fi
for png in graph gyro; do [ -s "$work/$png.png" ] || fail "no picture of the $png window"; done

text() { pdftotext -raw "$work/$1.pdf" - 2>/dev/null | tr -s ' '; }
# What each printout shows: the legend, the location title and the page's
# place on the road (the graph follows the image, then pages on).
expect() {
  local pdf=$1
  shift
  [ -s "$work/$pdf.pdf" ] || { fail "$pdf.pdf was not printed"; return; }
  local pages
  pages=$(pdfinfo "$work/$pdf.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  [ "$pages" = 1 ] || fail "$pdf.pdf has $pages pages"
  for t in "$@"; do text "$pdf" | grep -qF -- "$t" || fail "$pdf.pdf does not show: $t"; done
  # Every text of the page can be read (6 to 14 points).
  pdf_readable "$work/$pdf.pdf" || fail "$pdf.pdf cannot be read"
  # The title's words stand 8 points or more high.
  local height
  height=$(pdftotext -bbox "$work/$pdf.pdf" - 2>/dev/null |
    awk -F'"' '/<word / && />Road:/ {printf "%.1f", $8 - $4; exit}')
  awk -v h="${height:-0}" 'BEGIN {exit !(h >= 8)}' || fail "$pdf.pdf: the title is ${height:-not} points high"
}
expect first "IRI LWP(i/m)" "IRI RWP(i/m)" "RQI LWP" "Di:4 Co:12 Road:US 50 Dir:I Ln:1" "From:MP 10.000 (10.000 mi) To:MP 10.019 (10.019 mi)"
expect stepped "From:MP 10.006 (10.006 mi) To:MP 10.025 (10.025 mi)"
expect paged "From:MP 10.025 (10.025 mi) To:MP 10.044 (10.044 mi)"
[ $status -eq 0 ] || { echo "--- standard error:"; cat "$work/stderr"; exit 1; }

# The IRI graph text export (greyed in the menu, sent as the command) over
# the first record: a file per front-camera image beside its JPEG, each the
# page the graph followed to at that image.
{ open_graph; cat <<SCRIPT; } >"$work/export.kvs"
CHECK 1990 0
SET 1560 100
PRESS 1
COMMAND 40347
ANSWER YES
IDLE
QUIT
SCRIPT
# The sample's own graph texts (for the image exports) go first: the files
# counted are those this run writes.
find DATA -name '*A.txt' -delete
KORVANE_SCRIPT="$work/export.kvs" timeout "$run_limit" "$korvane" 2>"$work/export.err" || { cat "$work/export.err"; exit 1; }
grep -qxF 'MESSAGE |Convert IRI Graph to TXT Files for Rec 1 to Rec 1 ? ' "$work/export.err" ||
  fail "the export did not ask for the first record"
total=$(sed -n 's/^MESSAGE |NOTE: Convertion of IRI Graphs to TXT Files Complete. Total=\([0-9]*\) Erros=0 $/\1/p' "$work/export.err")
files=$(find DATA -name '*A.txt' | sort)
count=$(printf '%s\n' "$files" | grep -c . || true)
[ -n "$total" ] && [ "$total" = "$count" ] && [ "$count" -gt 1 ] ||
  fail "the export said Total=${total:-nothing}, $count files were written"
for f in $files; do
  [ -f "${f%A.txt}1.jpg" ] || fail "$f lies beside no camera 1 picture"
  head -1 "$f" | grep -qE $'^0\\.000000,[0-9.]+,[0-9.]+\r$' || fail "$f does not start with point 0: $(head -1 "$f")"
done
distinct=$(for f in $files; do head -3 "$f"; done | sort -u | wc -l)
[ "$distinct" -gt 3 ] || fail "every file holds the same page: the graph did not follow"
[ $status -eq 0 ] || { echo "--- standard error:"; cat "$work/export.err"; exit 1; }
echo "ok: the sensor graph printed, followed the image and paged; $count IRI graph files"
