#!/usr/bin/env bash
# Sensor > "Print Reports" after the README's steps on the sample, with the
# pictures on show at record 5: Edit > "Mark Records" marks all 38 records,
# Sensor > "Update DB Sensor Results" walks them and comes back to the
# picture on show; the report's "Enter Parameters" then proposes the marked
# records 1 to 38 (with "Return Chr" and "Newline Chr" ticked). The report
# is run over record 1 alone, and its printer dialog proposes a PDF file in
# the sample's data folder.
#   print_reports_marked_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd --drive-c

cat >"$work/run.kvs" <<EOF2
PRESS 1
PRESS 7
IDLE
COMMAND 40003
CLICKROW 4
MODELESS DIGITIZE_CONTROL PRESS 1029
POSITION before
COMMAND 40037
PRESS 1
COMMAND 40099
PRESS 1
IDLE
POSITION after
COMMAND 40107
PRESS 1
TEXT ID_IMP_EXP_FIELDS 1063
TEXT ID_IMP_EXP_FIELDS 1064
CHECKED ID_IMP_EXP_FIELDS 1071
CHECKED ID_IMP_EXP_FIELDS 1072
SET 1064 1
PRESS 1
PRESS 1
PRINTER ${work}/sample/record1.pdf
IDLE
QUIT
PRESS 7
EOF2
KORVANE_SCRIPT="$work/run.kvs" timeout "$run_limit" "$korvane" 2>"$work/run.err" || { cat "$work/run.err"; exit 1; }
status=0
fail() { echo "$1"; status=1; }
expect() { grep -qxF -- "$1" "$work/run.err" || fail "the run did not write: $1"; }
expect "TEXT ID_IMP_EXP_FIELDS 1063|1"
expect "TEXT ID_IMP_EXP_FIELDS 1064|38"
expect "CHECKED ID_IMP_EXP_FIELDS 1071|1"
expect "CHECKED ID_IMP_EXP_FIELDS 1072|1"
expect "PRINTERDIALOG ${work}/sample/DATA/print.pdf"
# The walk came back to the picture and record on show.
before=$(sed -n 's/^POSITION before|//p' "$work/run.err")
after=$(sed -n 's/^POSITION after|//p' "$work/run.err")
[ -n "$before" ] && [ "${before%% *}" = "${after%% *}" ] || fail "the picture on show moved: '$before' / '$after'"
# The report of record 1 was printed.
[ -s "$work/sample/record1.pdf" ] || fail "no report printed"
pdftotext -raw "$work/sample/record1.pdf" - 2>/dev/null | grep -q "10.000" || fail "the report does not show record 1's first milepoint"
grep -qE '^(MESSAGE|SCRIPT) ' "$work/run.err" && { grep -E '^(MESSAGE|SCRIPT) ' "$work/run.err"; status=1; }
if [ $status -ne 0 ]; then
  echo "--- run:"; cat "$work/run.err"
  exit 1
fi
echo "ok: the report proposes the marked records and a PDF in the data folder"
