#!/usr/bin/env bash
# Commands that change no record leave nothing to save: after each of them
# on the sample the quit asks no "DB Changes Not Saved." question. Each is
# run on its own: File > "Import Road Section File" cancelled in its file
# dialog; Edit > "Paste Records" with nothing copied; Edit > "Import
# Fields" with no field marked; the Condition Rater opened (and following
# the pictures of record 3); Edit > "Sort DB Records" of every record by
# "NumID1", the order the sample already has. A real change (Cut Records, a
# sort that turns the order round) still asks.
#   quit_after_no_change_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd --drive-c
status=0
fail() { echo "$1"; status=1; }

# One run: the startup answers, the command lines given, then the quit. A
# question at the quit is answered No, so that the run ends either way; it
# is counted among the yes/no dialogs the run opened.
run() {
  local name=$1
  shift
  { printf '%s\n' 'PRESS 1' 'PRESS 7' 'IDLE'; printf '%s\n' "$@"; printf '%s\n' 'QUIT' 'PRESS 7'; } >"$work/$name.kvs"
  KORVANE_SCRIPT="$work/$name.kvs" timeout "$run_limit" "$korvane" 2>"$work/$name.err" ||
    { fail "$name: the run ended with $?"; cat "$work/$name.err"; return; }
  # The startup asks twice ("Load Previous DB?", "Use Filters ?").
  grep -c '^DIALOG ID_YES_NO$' "$work/$name.err"
}
asked() { [ "$(run "$@")" -gt 2 ]; }

asked import 'COMMAND 120' 'FILE' && fail "a cancelled import asks to save at the quit"
asked paste 'COMMAND 140' && fail "a paste of nothing asks to save at the quit"
asked fields 'COMMAND 40008' && fail "Import Fields with no field marked asks to save at the quit"
asked rater 'COMMAND 40003' 'CLICKROW 2' 'COMMAND 190' 'COMMAND 40192' 'MODELESS DIGITIZE_CONTROL PRESS 1029' \
  'MODELESS DIGITIZE_CONTROL PRESS 1029' 'TEXT ID_DISTR_INPUT_RATER 2850' &&
  fail "opening the Condition Rater asks to save at the quit"
asked cut 'CLICKROW 0' 'COMMAND 141' || fail "a cut of a record no longer asks to save at the quit"
# "NumID1" alone marked (Edit > "Unmark Fields", the marks a run keeps for
# the next, then a Ctrl+click on its caption), then every record through
# Edit > "Mark Records"; the sort ascending, then descending.
asked sorted 'COMMAND 40004' 'CLICK 60 5 CTRL' 'COMMAND 40037' 'PRESS 1' 'COMMAND 40122' 'CHECK 1862 1' 'PRESS 1' &&
  fail "a sort that moved no record asks to save at the quit"
grep -qxF 'DIALOG ID_EDITRS_SORTVAR' "$work/sorted.err" || fail "the sort did not run"
asked reversed 'COMMAND 40004' 'CLICK 60 5 CTRL' 'COMMAND 40037' 'PRESS 1' 'COMMAND 40122' 'CHECK 1862 0' 'PRESS 1' ||
  fail "a sort that turned the order round no longer asks to save at the quit"
grep -qxF 'TEXT ID_DISTR_INPUT_RATER 2850|US 50' "$work/rater.err" || fail "the rater did not show record 3"
[ $status -eq 0 ] && echo "ok: no question after the commands that change nothing, one after a cut and a reversing sort"
exit $status
