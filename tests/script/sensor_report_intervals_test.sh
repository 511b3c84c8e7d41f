#!/usr/bin/env bash
# The sensor report of the README's fourth step on the sample: the IRI
# index files made anew from the raw files (Sensor > Process Sensor Raw
# Files), then the IRI and ruts of both wheel paths over all records, every
# 20 ft, printed into a PDF. The sample's records hold 1650 ft of pictures
# over as many milepoints: each record's rows run from its From to its To,
# the last row ending there, so every stretch of road is printed once; where the IRI index holds no IRI of its own (the van below
# the IRI's least speed in SR 7's work zone, the sections without valid
# roughness of both sets) the IRI columns say "NA" rather than 0.0 or the
# last IRI computed before them, and the ruts are there.
#   sensor_report_intervals_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --fail

cat >"$work/script.kvs" <<END
PRESS 1
PRESS 7
COMMAND 40097
CHECK 1505 1
CHECK 1512 1
CHECK 1519 1
CHECK 1506 0
CHECK 1507 0
CHECK 1508 0
CHECK 1612 0
CHECK 1902 0
CHECK 1992 0
CHECK 1994 0
PRESS 1
IDLE
CLICKROW 0
CLICKROW 37 SHIFT
COMMAND 40107
CHECK 1523 1
CHECK 1524 1
CHECK 1525 0
CHECK 1529 1
CHECK 1530 1
CHECK 1531 0
CHECK 1973 0
CHECK 1974 0
CHECK 1989 0
CHECK 1967 0
CHECK 1893 0
CHECK 1894 1
SET 1561 20
PRESS 1
PRESS 1
SET 1295 Sensor report intervals
PRESS 1
PRINTER $work/sample/intervals.pdf
IDLE
QUIT
END
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"
pdf="$work/sample/intervals.pdf"
pdf_readable "$pdf" || fail "the report cannot be read"
rows=$(pdf_report_intervals "$pdf" 4) || fail "the rows: $rows"
rows=$(tail -1 <<<"$rows")
# 36 records of 1650 ft at 20 ft: 83 rows each (the last of 10 ft); set
# 5's two records of 4950 ft: 248 each.
[ "$rows" -ge 3400 ] && [ "$rows" -le 3560 ] || fail "$rows rows, not about 3484"
text=$(pdftotext -layout "$pdf" - 2>/dev/null)
# A record's last row ends at its To, the next record's first starts there.
grep -qE '^ *10\.311 +10\.313 ' <<<"$text" || fail "no row ends at the first record's To"
[ "$(grep -cE '^ *10\.313 +10\.316 ' <<<"$text")" = 1 ] || fail "10.313-10.316 not printed once"
[ "$(grep -cE '^ *5\.500 +5\.496 ' <<<"$text")" = 1 ] || fail "5.500-5.496 not printed once"
# No row starts and ends on one milepoint.
awk '$1 ~ /^[0-9]+\.[0-9]+$/ && $1 == $2 { bad = 1 } END { exit bad }' <<<"$text" ||
  fail "a row of no length: $(awk '$1 ~ /^[0-9]+\.[0-9]+$/ && $1 == $2' <<<"$text" | head -3)"
# SR 7's work zone (about 4.71 to 4.52): no IRI, the ruts measured.
zone=$(awk '$1 + 0 <= 4.70 && $1 + 0 > 4.56 && $2 ~ /^[0-9]+\.[0-9]+$/' <<<"$text")
[ "$(wc -l <<<"$zone")" -ge 20 ] || fail "the work zone's rows: $zone"
awk '$3 != "NA" || $4 != "NA" || $5 !~ /^[0-9]+\.[0-9]+$/ || $6 !~ /^[0-9]+\.[0-9]+$/ { bad = 1 } END { exit bad }' \
  <<<"$zone" || fail "the work zone's rows are not NA with ruts: $zone"
# Set 1's section without valid roughness from image 2150 (10.73 to 10.94).
awk '$1 + 0 >= 10.74 && $1 + 0 < 10.93 && $2 ~ /^[0-9]+\.[0-9]+$/ && $3 != "NA" { bad = 1 } END { exit bad }' \
  <<<"$text" || fail "IRI printed over the section without valid roughness"
echo "ok"
