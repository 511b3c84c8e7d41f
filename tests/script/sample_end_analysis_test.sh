#!/usr/bin/env bash
# What a session of rating and inventory on record 5 of the sample does to
# the road-section file. Record 5 (set 1, images 2400 to 2550) is shown; a
# Patch and a Long Crack are rated with the Distress Features Input, a Stop
# is inventoried at the image with the sign input buttons, a width
# calibration is recorded, and the database is saved:
# every line of SAMPLE.sec stays byte for byte as it was. Then the same with
# a sample marked (Sample ON, two steps, Sample OFF) before the save: with
# the input window's "SummaryON", as the sample has it, the end of the sample
# analyses record 5 again from the features in memory, and record 5's line
# holds what that analysis gives and nothing else changed:
#  - every type's leading byte, extents, densities and deduct points are
#    worked out anew: the Alligator the sample's file gave record 5 goes
#    (no Alligator is rated in its images); the Long Crack's Low extent is
#    its length, at least the type's 24 inches, and its density that extent
#    per length of the record; the Patch's Low extent its width times its
#    length (at least 12 inches), its density per area (the record's
#    surveyed length by its lane width, at most 12 ft); the sample's Pothole
#    at 2440 counts one, its density the count; Rough takes the record's
#    IRI shares as its densities; a density above 0 and below one half
#    percent is 1; no deduct points while the deduct window is closed;
#  - "Num Sam" and "Leng Sam" are 0, the analysis using the whole record;
#  - "PCI" is 100, this system forming no deduction; "PCR" stays.
#   sample_end_analysis_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd --drive-c --fail
image=ZEL319WClass
cp DATA/SAMPLE.sec "$work/SAMPLE.sec.orig"
cp DATA/1/distress.001 "$work/distress.orig"
# Each session starts on the sample as it ships (a run keeps its options).
cp -a "$work/sample" "$work/sample.orig"
cp -a "$work/drive_c" "$work/drive_c.orig"
afresh() {
  cd "$work" && rm -rf sample drive_c && cp -a sample.orig sample && cp -a drive_c.orig drive_c && cd sample || fail "sample copy"
}

session() {  # session WITH_SAMPLE
  printf '%s\n' 'PRESS 1' 'PRESS 7' 'COMMAND 40003' 'CLICKROW 4' 'COMMAND 40047' 'SET 2354 9' 'PRESS 1' \
    'MODELESS ID_DISTR_INPUT PRESS 1314' 'MODELESS DIGITIZE_CONTROL PRESS 1029' 'MODELESS ID_DISTR_INPUT PRESS 1378' \
    'MODELESS ID_DISTR_INPUT PRESS 1311' 'MODELESS DIGITIZE_CONTROL PRESS 1029' 'MODELESS ID_DISTR_INPUT PRESS 1378' \
    'COMMAND 40339' "FILE $work/sample/DATA/roadway.txt" 'COMMAND 40009' 'MODELESS ID_SIGNS_INPUT1 PRESS 1078' \
    "MOUSE $image DOWN 510 210" "MOUSE $image UP 510 210" 'MODELESS ID_SIGNS_EDIT PRESS 2684' \
    'MODELESS ID_SIGNS_EDIT PRESS 1' 'COMMAND 40028' \
    "MOUSE $image DOWN 420 100 RIGHT" "MOUSE $image MOVE 430 100" "MOUSE $image UP 540 100 RIGHT" 'SET 1252 10' 'PRESS 1' \
    "MOUSE $image DOWN 330 250 RIGHT" "MOUSE $image MOVE 340 250" "MOUSE $image UP 570 250 RIGHT" 'SET 1252 12' 'PRESS 1' \
    'SET 1252 record 5 width' 'PRESS 1' 'TEXT ID_DISTR_INPUT 1489'
  [ "$1" = 1 ] && printf '%s\n' 'MODELESS ID_DISTR_INPUT PRESS 1458' 'MODELESS DIGITIZE_CONTROL PRESS 1029' \
    'MODELESS DIGITIZE_CONTROL PRESS 1029' 'MODELESS ID_DISTR_INPUT PRESS 1458' 'TEXT ID_DISTR_INPUT 1458'
  printf '%s\n' 'COMMAND 40050 DistrWClass' 'COMMAND 102' 'FILE =' 'QUIT'
}

# The ratings, the sign and the calibration alone change no record.
session 0 >"$work/plain.kvs"
KORVANE_SCRIPT="$work/plain.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr" || fail "the run without a sample"
grep -q '^TEXT ID_DISTR_INPUT 1489|SummaryON$' "$work/stderr" || fail "the sample's input window is not at SummaryON"
[ "$(grep -c '^!' DATA/1/distress.001)" -eq $(($(grep -c '^!' "$work/distress.orig") + 2)) ] ||
  fail "the two features are not saved"
cmp -s DATA/SAMPLE.sec "$work/SAMPLE.sec.orig" || fail "SAMPLE.sec changed without a sample: $(cmp DATA/SAMPLE.sec "$work/SAMPLE.sec.orig")"

# With a sample: record 5 is analysed again.
afresh
session 1 >"$work/sampled.kvs"
KORVANE_SCRIPT="$work/sampled.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr" || fail "the run with a sample"
grep -q '^TEXT ID_DISTR_INPUT 1458|Sample OFF$' "$work/stderr" || fail "the sample did not end"
# The features rated: type, severity, width, length, set, first and last image.
rated=$(grep '^!' DATA/1/distress.001 | tail -n 2)
feature() { awk -F'!' -v t="$1" '$2 == t { print $6, $7; exit }' <<<"$rated"; }
read -r patchWidth patchLength <<<"$(feature 52)"
read -r crackWidth crackLength <<<"$(feature 49)"
[ -n "$patchLength" ] && [ -n "$crackLength" ] && [ "$crackWidth" = 0 ] || fail "the rated features: $rated"
potholes=$(awk -F'!' '$2 == 51 && $3 == 48 && $8 == 1 && $9 >= 2400 && $10 <= 2550' DATA/1/distress.001 | wc -l)
[ "$potholes" -eq 1 ] || fail "$potholes potholes of set 1 in record 5"

expected=$(awk -F'!' -v OFS='!' -v pw="$patchWidth" -v pl="$patchLength" -v cl="$crackLength" -v holes="$potholes" '
  function density(raw, v) { v = raw + 0.5; if (v > 0.5 && v < 1.0) v = 1.0; v = int(v); return v > 100 ? 100 : v }
  # File field of type k, column j (1 ExtL, 2 DenL ... 12 PntS); field 1 is
  # the empty text before the first "!" of the line.
  function f(k, j) { return 113 + 13 * k + j }
  NR == 5 {
    L = $41; if (L <= 0) L = 1
    W = $34; if (W == 0 || W > 12) W = 12
    for (k = 0; k < 50; k++) for (j = 0; j < 13; j++) $(f(k, j)) = 0
    crack = int(cl < 24 ? 24 : cl); $(f(1, 1)) = crack; $(f(1, 2)) = density(crack / 12 / L * 100)
    patch = int(pw * (pl < 12 ? 12 : pl)); $(f(4, 1)) = patch; $(f(4, 2)) = density(patch / 144 / (W * L) * 100)
    $(f(3, 1)) = holes; $(f(3, 2)) = holes
    # "IRI LOW", "IRI MED", "IRI HIG" in hundredths of a percent.
    $(f(5, 2)) = int($76 / 100); $(f(5, 5)) = int($77 / 100); $(f(5, 8)) = int($78 / 100)
    $112 = "100.000000"; $763 = 0; $764 = 0
    print; exit
  }' "$work/SAMPLE.sec.orig")
actual=$(sed -n 5p DATA/SAMPLE.sec)
if [ "$actual" != "$expected" ]; then
  paste -d'\n' <(tr '!' '\n' <<<"$expected") <(tr '!' '\n' <<<"$actual") | awk 'NR % 2 { e = $0; next } e != $0 { print "file field " (NR / 2) ": expected " e ", saved " $0 }'
  fail "record 5's line is not what the analysis gives"
fi
# Only record 5's line changed.
cmp -s <(sed 5d DATA/SAMPLE.sec) <(sed 5d "$work/SAMPLE.sec.orig") || fail "lines other than record 5's changed"
! grep -E '^(MESSAGE|SCRIPT) ' "$work/stderr" || fail "messages or script notes"
echo "ok: record 5 holds the analysis at the sample's end, and nothing changes without it"
