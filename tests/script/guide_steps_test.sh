#!/usr/bin/env bash
# The user's guide followed step by step on the sample, one run for each of
# its task pages, the buttons pressed by the labels the pages name them by
# (PRESSLABEL) where a label is unique in its window:
# - "Rate distress", on record 2 (asphalt, where the Alligator and the
#   Pothole are rated): rating starts from the Distress menu with an operator
#   number; the severity and lane buttons, then the type's name starts an
#   Alligator in the first slot, the type's picture button starts nothing,
#   three steps with ">>" (the round button, id 1029), and the slot's button ends it; a Pothole ends at
#   its one press; a width dragged for a Long Crack is not kept. The set's
#   distress file holds the three features as the page says.
# - "Measure widths": a width calibration of two right drags on camera 1,
#   then a right drag measures with it.
# - "Inventory signs": the location calibration, a sign at a clicked point
#   ADDed, and the sample's started guard rail ended and ADDed.
# - "Print a report": the marked records, the parameters' proposals as the
#   page gives them, and the report printed into a PDF whose pages hold the
#   records' rows.
# - The first steps: Escape at "Use Filters ?" and the opening of the
#   location calibration each say what they did in the status line.
#   guide_steps_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd --drive-c --fail --keep KV_KEEP_GUIDE
status=0
problem() { echo "FAILED: $*"; status=1; }
# run NAME: runs the script $work/NAME.kvs, its standard error in $work/NAME.err.
run() {
  KORVANE_SCRIPT="$work/$1.kvs" timeout "$run_limit" "$korvane" 2>"$work/$1.err" ||
    { cat "$work/$1.err"; fail "the $1 run ended with $?"; }
  if grep -q '^SCRIPT ' "$work/$1.err"; then problem "$1: $(grep '^SCRIPT ' "$work/$1.err")"; fi
}
# holds NAME LINE...: the run's standard error holds the lines, in this order.
holds() {
  local name=$1 line i=0
  shift
  local want=("$@")
  while [ $i -lt ${#want[@]} ] && IFS= read -r line; do
    [ "$line" = "${want[$i]}" ] && i=$((i + 1))
  done <"$work/$name.err"
  [ $i -eq ${#want[@]} ] || problem "$name: standard error does not hold (in order): ${want[$i]}"
}

# --- Rate distress (distress.html).
distress=DATA/1/distress.001
before=$(wc -l <"$distress")
cat >"$work/distress.kvs" <<EOF
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 1
COMMAND 40047
TEXT ID_DISTRESS_OPERATOR 2354
SET 2354 9
PRESS 1
MODELESS ID_DISTR_INPUT PRESSLABEL 2 Med
MODELESS ID_DISTR_INPUT PRESSLABEL LWP
MODELESS ID_DISTR_INPUT PRESS 1310
TEXT ID_DISTR_INPUT 1378
MODELESS ID_DISTR_INPUT PRESS 10000
TEXT ID_DISTR_INPUT 1379
MODELESS DIGITIZE_CONTROL PRESS 1029
MODELESS DIGITIZE_CONTROL PRESS 1029
MODELESS DIGITIZE_CONTROL PRESS 1029
MODELESS ID_DISTR_INPUT PRESS 1378
TEXT ID_DISTR_INPUT 1378
MODELESS ID_DISTR_INPUT PRESS 1313
TEXT ID_DISTR_INPUT 1378
DRAG ID_DISTR_INPUT 182 450 545 450
MODELESS ID_DISTR_INPUT PRESS 1311
TEXT ID_DISTR_INPUT 1369
MODELESS ID_DISTR_INPUT PRESS 1378
COMMAND 40050 DistrWClass
QUIT
EOF
run distress
holds distress "TEXT ID_DISTR_INPUT 1378|Alligator" "TEXT ID_DISTR_INPUT 1379|" \
  "TEXT ID_DISTR_INPUT 1378|" "TEXT ID_DISTR_INPUT 1378|"
added=$(tail -n +$((before + 1)) "$distress")
[ "$(wc -l <<<"$added")" -eq 3 ] || problem "distress: three features added, the file has: $added"
field() { cut -d'!' -f"$(($2 + 1))" <<<"$1"; }
alligator=$(sed -n 1p <<<"$added")
# Type 0 (Alligator), severity 1 (2 Med), lane zone 1 (LWP), operator 9, and
# a start before its end (three steps on).
[ "$(field "$alligator" 1)$(field "$alligator" 2)$(field "$alligator" 3)" = 484949 ] ||
  problem "distress: the Alligator is not Med at LWP: $alligator"
[ "$(field "$alligator" 15)" = 57 ] || problem "distress: operator 9 not kept: $alligator"
[ "$(field "$alligator" 9)" -gt "$(field "$alligator" 8)" ] || problem "distress: the Alligator spans no images: $alligator"
pothole=$(sed -n 2p <<<"$added")
[ "$(field "$pothole" 1)" = 51 ] || problem "distress: the second feature is no Pothole: $pothole"
crack=$(sed -n 3p <<<"$added")
[ "$(field "$crack" 1)" = 49 ] && [ "$(field "$crack" 5)" = 0 ] || problem "distress: a Long Crack keeps no width: $crack"

# --- Measure widths (measure.html).
image=ZEL319WClass
box=ROADWAY_IMAGE_SIGN_HEIGHT
cat >"$work/width.kvs" <<EOF
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 1
COMMAND 40028
MOUSE $image DOWN 482 250 RIGHT
MOUSE $image UP 612 250 RIGHT
TEXT ID_ENTER_FEET 1288
SET 1252 12
PRESS 1
MOUSE $image DOWN 481 140 RIGHT
MOUSE $image UP 532 140 RIGHT
TEXT ID_ENTER_FEET 1288
SET 1252 12
PRESS 1
TEXT ID_ENTER_FEET 1288
SET 1252 guide lane
PRESS 1
MOUSE $image DOWN 482 250 RIGHT
MOUSE $image MOVE 547 250
TEXT $box 2738
MOUSE $image UP 547 250 RIGHT
QUIT
EOF
run width
holds width "TEXT ID_ENTER_FEET 1288|Enter Width for First Horizontal Line (feet):" \
  "TEXT ID_ENTER_FEET 1288|Enter Width for Second Horizontal Line (feet):" \
  "TEXT ID_ENTER_FEET 1288|Enter Calibration Name:" "TEXT $box 2738|Width=6.0ft"
grep -q 'guide\*lane' DATA/allcalib.txt || problem "width: the calibration is not kept in allcalib.txt: $(cat DATA/allcalib.txt)"

# --- Inventory signs (signs.html).
signs=DATA/1/signinv.001
before=$(wc -l <"$signs")
cat >"$work/signs.kvs" <<EOF
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 4
COMMAND 40339
FILE $work/sample/DATA/roadway.txt
COMMAND 40009
TEXT ID_SIGNS_INPUT1 1102
MODELESS ID_SIGNS_INPUT1 PRESS 1078
MOUSE $image DOWN 510 210
MOUSE $image UP 510 210
MODELESS ID_SIGNS_EDIT PRESSLABEL End / Point
MODELESS ID_SIGNS_EDIT PRESSLABEL ADD
MODELESS ID_SIGNS_INPUT1 PRESS 1102
MOUSE $image DOWN 450 180
MOUSE $image UP 450 180
MODELESS ID_SIGNS_EDIT PRESSLABEL End / Point
MODELESS ID_SIGNS_EDIT PRESSLABEL ADD
TEXT ID_SIGNS_INPUT1 1102
COMMAND 40014 SignsWClass
QUIT
PRESS 1
FILE $work/sample/DATA/SAMPLE.c13
EOF
run signs
holds signs "TEXT ID_SIGNS_INPUT1 1102|S 25-Guard Rail" "TEXT ID_SIGNS_INPUT1 1102|25-Guard Rail"
[ "$(($(wc -l <"$signs") - before))" -eq 2 ] || problem "signs: two items added to $signs"
grep -q 'Guard Rail' <(tail -n 2 "$signs") || problem "signs: the guard rail is not in $signs"

# --- Print a report (report.html): the records of set 1 marked.
cat >"$work/report.kvs" <<EOF
PRESS 1
PRESS 7
CLICKROW 0
CLICKROW 3 SHIFT
COMMAND 40107
CHECKED ID_SENSOR_REPORTS 1523
CHECKED ID_SENSOR_REPORTS 1524
CHECKED ID_SENSOR_REPORTS 1529
CHECKED ID_SENSOR_REPORTS 1530
PRESS 1
CHECKED ID_IMP_EXP_FIELDS 1071
CHECKED ID_IMP_EXP_FIELDS 1072
TEXT ID_IMP_EXP_FIELDS 1063
TEXT ID_IMP_EXP_FIELDS 1064
PRESS 1
SET 1295 Guide report
CHECK 1296 1
PRESS 1
PRINTER $work/guide.pdf
IDLE
QUIT
EOF
run report
holds report "CHECKED ID_SENSOR_REPORTS 1523|1" "CHECKED ID_SENSOR_REPORTS 1524|1" \
  "CHECKED ID_SENSOR_REPORTS 1529|1" "CHECKED ID_SENSOR_REPORTS 1530|1" "CHECKED ID_IMP_EXP_FIELDS 1071|0" "CHECKED ID_IMP_EXP_FIELDS 1072|1" \
  "TEXT ID_IMP_EXP_FIELDS 1063|1" "TEXT ID_IMP_EXP_FIELDS 1064|4"
if [ -s "$work/guide.pdf" ]; then
  text=$(pdftotext -layout "$work/guide.pdf" - 2>/dev/null)
  grep -q 'Guide report' <<<"$text" || problem "report: the title is not printed"
  grep -q 'IRI' <<<"$text" || problem "report: no column titles printed"
  # The rows of the four records of set 1, from the first's From to the
  # last's To, each "From, To, IRI, IRI, rut, rut".
  rows=$(grep -cE '^ *[0-9]+\.[0-9]{3}, +[0-9]+\.[0-9]{3}, ' <<<"$text")
  [ "$rows" -gt 20 ] || problem "report: $rows rows printed"
else
  problem "report: no PDF printed"
fi

# --- The first steps (README.md, review.html and signs.html): Escape at
# "Use Filters ?" loads no record and says so in the main window's status
# line, where the opening of the sample's location calibration says it was
# loaded. The cancelled filters leave the next start no database to offer:
# this run comes last.
cat >"$work/calibration.kvs" <<EOF
PRESS 1
PRESS 7
COMMAND 40339
FILE $work/sample/DATA/roadway.txt
STATE opened
QUIT
EOF
run calibration
grep -q '^STATE opened|.*;status:Location calibration roadway\.txt loaded: a click on the roadway picture gives the point.s milepoint and position;' "$work/calibration.err" ||
  problem "calibration: the status line does not say the calibration was loaded: $(grep '^STATE' "$work/calibration.err")"
cat >"$work/filters.kvs" <<EOF
PRESS 1
CLOSE
STATE cancelled
QUIT
EOF
run filters
grep -q '^STATE cancelled|.*;status:No records loaded: "Use Filters ?" was cancelled\. File > "Open Road Section File" loads the database;' "$work/filters.err" ||
  problem "filters: the status line does not say that no record was loaded: $(grep '^STATE' "$work/filters.err")"

if [ $status -ne 0 ]; then
  for f in "$work"/*.err; do echo "--- $(basename "$f")"; cat "$f"; done
  exit 1
fi
echo "ok: the guide's steps of rating distress, measuring widths, inventorying signs and printing a report"
