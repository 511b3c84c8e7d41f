#!/usr/bin/env bash
# The deduct points of the distress analysis on the sample survey, the whole
# program with no screen: the "PCI/PCR Deduct Pnts" window opened from the
# Distress menu (it loads the sample's tables), every record analysed and
# the database saved; the window closed (the detailed distress file closes
# it; its dialog is cancelled), the analysis run again and saved. The points
# of the first file are the table's, those of the second are 0.
#   pci_deduct_test.sh KORVANE MAKE_SAMPLE CHECK
set -u
korvane=$1
make_sample=$2
check=$3
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c
data="$work/sample/DATA/"

# A print configuration marking Feature, Density, LowPnts and MedPnts.
names="Feature Density LowPnts MedPnts HighPnts SevPnts 6 7 8 9 10 11 12 13 14 15 16 17 18 19"
{
  printf 'printcfgpcic 44 0 0 1 1 150 1 1 5 5 5 5 1 Deduct*points * 0 1 2 3 '
  for i in $(seq 5 20); do printf '0 '; done
  printf '4 '
  for i in $(seq 1 20); do printf '56 '; done
  for n in $names; do printf '%s ' "$n"; done
} >"${data}deduct.cf8"

cat >"$work/script.kvs" <<END
PRESS 1
PRESS 7
COMMAND 40096
SNAPSHOT $work/pci_window.png PcicaWClass
COMMAND 40091 PcicaWClass
FILE ${data}deduct.cf8
COMMAND 40090 PcicaWClass
PRESS 1
SET 1289 120
PRESS 1
PRINTER $work/sample/deduct.pdf
IDLE
COMMAND 40037
PRESS 1
COMMAND 40095
CHECK 1683 0
PRESS 1
COMMAND 102
FILE ${data}WITH.sec
COMMAND 40184
PRESS 2
COMMAND 40037
PRESS 1
COMMAND 40095
CHECK 1683 0
PRESS 1
COMMAND 102
FILE ${data}WITHOUT.sec
QUIT
END
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout 120 "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^SCRIPT ' "$work/stderr" && fail "script lines that did not fit"
grep -q '^MESSAGE ' "$work/stderr" && fail "a message box"
[ -s "$work/pci_window.png" ] || fail "no picture of the deduct window"
[ -s "${data}WITH.sec" ] && [ -s "${data}WITHOUT.sec" ] || fail "the databases were not saved"
# The printed rows under the column titles, at 8 points or more.
if command -v pdftotext >/dev/null; then
  pdftotext -raw "$work/sample/deduct.pdf" - | tr -s ' ' >"$work/deduct.txt"
  grep -qF "Line, Feature, Density, LowPnts, MedPnts" "$work/deduct.txt" || fail "no column titles in the print: $(head -5 "$work/deduct.txt")"
  grep -qE '^ ?3, 0, 50\.0, 45\.0, 60\.0' "$work/deduct.txt" || fail "no first row in the print"
  height=$(pdftotext -bbox "$work/sample/deduct.pdf" - | grep -m1 '>Density' |
           sed -E 's/.*yMin="([0-9.]+)".*yMax="([0-9.]+)".*/\1 \2/' | awk '{ print $2 - $1 }')
  pdftotext -bbox "$work/sample/deduct.pdf" - | grep -m3 word >"$work/bbox.txt"
  awk -v h="${height:-0}" 'BEGIN { exit !(h >= 8) }' || fail "the titles are $height points high: $(cat "$work/bbox.txt")"
fi
"$check" "${data}WITH.sec" "${data}WITHOUT.sec" "$data" || fail "the deduct points"
echo "ok: the deduct points of the sample while the window was open, none after"
