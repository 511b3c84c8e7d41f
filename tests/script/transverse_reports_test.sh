#!/usr/bin/env bash
# The transverse profile reports and text batch on the sample: the first two
# records marked, each report written from the Sensor menu (the field
# dialog and the questions answered) and its first lines compared with
# golden lines; the last two records, whose end lies past the last profile,
# for the error log; then, with the profile window open, the text batch
# (greyed, sent as its command) over the first record, which leaves a B.txt
# file beside every camera 1 picture.
#   transverse_reports_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --tools script --keep KEEP --cd

cat >"$work/reports.kvs" <<SCRIPT
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 0
CLICKROW 1 SHIFT
COMMAND 40273
FILE $work/raw.txt
SET 1066 ,
CHECK 1071 0
CHECK 1072 1
CHECK 1299 1
CHECK 1887 1
PRESS 1
COMMAND 40285
FILE $work/volumes.txt
PRESS 1
COMMAND 40288
FILE $work/distance.txt
SET 1252 0.3
PRESS 1
PRESS 1
COMMAND 40289
FILE $work/offset.txt
SET 1252 48
PRESS 1
PRESS 1
CLICKROW 18
CLICKROW 19 SHIFT
COMMAND 40273
FILE $work/last.txt
PRESS 1
QUIT
SCRIPT
KORVANE_SCRIPT="$work/reports.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr" || { cat "$work/stderr"; exit 1; }
status=0
fail() { echo "$1"; status=1; }
[ "$(grep -c '^DIALOG ID_IMP_EXP_FIELDS' "$work/stderr")" = 5 ] || fail "the field dialog did not open five times"
messages=$(grep -E '^(SCRIPT|MESSAGE) ' "$work/stderr")
[ "$messages" = "MESSAGE |WARNING. Errors found. Read $work/sample/DATA/Errors.txt for details." ] ||
  fail "unexpected lines: $messages"
grep -q "^ERROR. Can't find rutting data for .* set 1"$'\r$' DATA/Errors.txt || fail "the missing profiles were not logged"
# The golden lines: the first profile has no point, the next ruts are 4 + image % 6 mm
# (left) and 1.5 times that (right) deep.
golden() {
  local name=$1 lines=$2
  shift 2
  local want
  want=$(printf '%s\r\n' "$@")
  local got
  got=$(head -"$lines" "$work/$name.txt")
  [ "$got" = "$want" ] || { fail "$name.txt starts with:"; printf '%s\n' "$got" | cat -A; }
}
. "$(dirname "$0")/transverse_reports_golden.sh"
[ $status -eq 0 ] || { echo "--- standard error:"; cat "$work/stderr"; exit 1; }

cat >"$work/batch.kvs" <<SCRIPT
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 0
COMMAND 40255
PRESS 1
COMMAND 40348
ANSWER YES
IDLE
QUIT
SCRIPT
# The sample's own graph texts (for the image exports) go first: the files
# counted are those this run writes.
find DATA -name '*B.txt' -delete
KORVANE_SCRIPT="$work/batch.kvs" timeout "$run_limit" "$korvane" 2>"$work/batch.err" || { cat "$work/batch.err"; exit 1; }
grep -qxF 'MESSAGE |Create INO Graph TXT Files for Rec 1 to Rec 1 ? ' "$work/batch.err" ||
  fail "the batch did not ask for the first record"
total=$(sed -n 's/^MESSAGE |NOTE: Creation of INO Graphs to TXT Complete. Total=\([0-9]*\) Erros=0 $/\1/p' "$work/batch.err")
files=$(find DATA -name '*B.txt' | sort)
count=$(printf '%s\n' "$files" | grep -c . || true)
[ -n "$total" ] && [ "$count" = $((total + 1)) ] && [ "$count" -gt 1 ] ||
  fail "the batch said Total=${total:-nothing}, $count files were written"
for f in $files; do
  [ -f "${f%B.txt}1.jpg" ] || fail "$f lies beside no camera 1 picture"
  [ "$(wc -l <"$f")" = 129 ] || fail "$f does not hold 129 lines"
done
# The record's first image has no profile point: no rut on either side.
first=$(printf '%s\n' "$files" | head -1)
[ "$(head -1 "$first")" = $'NA,NA\r' ] || fail "$first starts with $(head -1 "$first" | cat -A)"
ruts=$(for f in $files; do head -1 "$f"; done | grep -cE $'^[0-9]+\\.[0-9][0-9],[0-9]+\\.[0-9][0-9]\r$')
[ "$ruts" -gt 1 ] || fail "no file holds two ruts"
[ $status -eq 0 ] || { echo "--- standard error:"; cat "$work/batch.err"; exit 1; }
echo "ok: the four transverse profile reports and $count B.txt files on the sample"
