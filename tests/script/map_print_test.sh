#!/usr/bin/env bash
# The map printed on the sample survey, the whole program with no screen:
# record colour 1 made green, Create Map, the twenty records of set 1 marked
# and Map Records, zoomed in on them, then Print from the map window's menu. The first print
# reads the sample's "SAMPLE.c14" (named in the options) into the dialog,
# which the script answers with the printer's own font size (0); PRINTER
# prints into a PDF. Its one page carries the three titles at a readable
# size, the road name of the records, and the record lines in green below
# the titles. Then the GPS point report of the same records is written.
#   map_print_test.sh KORVANE MAKE_SAMPLE CHECK
set -u
korvane=$1
make_sample=$2
check=$3
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c
for tool in pdftotext pdftoppm; do
  command -v $tool >/dev/null || fail "no $tool"
done

pdf="$work/sample/map.pdf"
report="$work/sample/DATA/GPSPOINTS.TXT"
{
  echo "PRESS 1"
  echo "PRESS 7"
  echo "COMMAND 40312"
  echo "COLOR 0 160 0"
  echo "COMMAND 40146"
  echo "CLICKROW 0"
  echo "CLICKROW 19 SHIFT"
  echo "COMMAND 40308"
  echo "IDLE"
  # The tenth record on show, amid the mapped ones: zoomed in, the view
  # keeps its marker in sight.
  echo "CLICKROW 9"
  # Zoomed in on the records, as the view prints.
  for i in 1 2 3 4 5 6 7 8; do echo "MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208"; done
  echo "COMMAND 40157 MapWClass"
  echo "SET 1883 0"
  echo "PRESS 1"
  echo "PRINTER $pdf"
  echo "IDLE"
  echo "CLICKROW 0"
  echo "CLICKROW 19 SHIFT"
  echo "COMMAND 40345"
  echo "FILE $report"
  echo "IDLE"
  echo "QUIT"
} >"$work/script.kvs"
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^MESSAGE ' "$work/stderr" && fail "a message box"
grep -q '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"
grep -q '^DIALOG ID_PRINTER_MAP' "$work/stderr" || fail "no print dialog"

# One page, readable: every word 6 to 14 points high.
[ -s "$pdf" ] || fail "no PDF printed"
[ "$(pdf_pages "$pdf")" = 1 ] || fail "the PDF has $(pdf_pages "$pdf") pages"
pdf_readable "$pdf" || fail "the page is not readable"
# The three titles of SAMPLE.c14, each word 11 to 16 points high, one line
# below the other.
pdftotext -bbox "$pdf" "$work/words.html" || fail "pdftotext"
for word in Korvane Sample Survey US 50 and SR 7 Districts 4 5; do
  grep -q ">$word</word>" "$work/words.html" || fail "the titles lack \"$word\""
done
awk -F'"' '/<word / { t = $0; sub(/.*">/, "", t); sub(/<\/word>.*/, "", t);
    if (t == "Korvane" || t == "Districts") { h = $8 - $4; if (h < 11 || h > 16) { print t " " h; bad = 1 } } }
    END { exit bad }' "$work/words.html" || fail "a title's words are not 11 to 16 points high"
first=$(awk -F'"' '/>Korvane<\/word>/ { print $4; exit }' "$work/words.html")
third=$(awk -F'"' '/>Districts<\/word>/ { print $4; exit }' "$work/words.html")
awk -v a="$first" -v b="$third" 'BEGIN { exit !(b > a + 15) }' || fail "the third title is not below the first"
# The road name of the records written on the map, below the titles.
label=$(awk -F'"' '/>US<\/word>/ { n++; if (n == 2) print $4 }' "$work/words.html")
[ -n "$label" ] || fail "no road-name label on the map"
awk -v a="$third" -v b="$label" 'BEGIN { exit !(b > a) }' || fail "the label is not below the titles"

# The page as a picture: the record lines in green, none above the titles.
pdftoppm -r 72 -png -aa no -aaVector no "$pdf" "$work/page" || fail "pdftoppm"
page=$(ls "$work"/page*.png | head -1)
[ -n "${KV_KEEP_PICTURES:-}" ] && cp "$page" "$pdf" "$KV_KEEP_PICTURES/"
"$check" count "$page" 0 160 0 100 1000000 || fail "the record lines in colour 1"

# The GPS point report of the twenty records: the header, and lines of
# US 50 in district 4, their milepoints from 10.000 on.
[ -s "$report" ] || fail "no GPS point report"
head -1 "$report" | grep -qx 'Di,Co,Road,Dir,NL,MP,Mile,Lat,Lon' || fail "the report's header"
lines=$(grep -c '^4,1[23],US 50,I,2,' "$report")
[ "$lines" -gt 20 ] || fail "the report has $lines lines of the records"
[ "$(wc -l <"$report")" = $((lines + 1)) ] || fail "lines of other records in the report"
# The first fix of record 1, a hundredth of a mile from its start at milepoint 10.000.
sed -n 2p "$report" | grep -qx '4,12,US 50,I,2,  10.010,  10.010,+38.50011182,-121.49984346' ||
  fail "the first record's first fix: $(sed -n 2p "$report")"
echo "ok: the map printed with its titles, road name and record lines; the GPS point report written"
