#!/usr/bin/env bash
# The distress analysis on the sample survey, the whole program with no
# screen: every record marked, "Update DB Distress" run from the Distress
# menu, the database saved, and the distress blocks of the saved file
# compared with the sample's rated features. A first run is cancelled and
# changes nothing.
#   distress_analysis_test.sh KORVANE MAKE_SAMPLE CHECK
set -u
korvane=$1
make_sample=$2
check=$3
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c
data="$work/sample/DATA/"

cat >"$work/script.kvs" <<END
PRESS 1
PRESS 7
COMMAND 40037
PRESS 1
COMMAND 40095
CHECK 1683 1
PRESS 2
COMMAND 102
FILE ${data}CANCELLED.sec
COMMAND 40037
PRESS 1
COMMAND 40095
CHECK 1683 0
PRESS 1
SNAPSHOT $work/sample/distress_analysis_list.png
COMMAND 102
FILE ${data}ANALYSED.sec
QUIT
END
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^SCRIPT ' "$work/stderr" && fail "script lines that did not fit"
grep -q '^MESSAGE ' "$work/stderr" && fail "a message box"
[ "$(grep -c '^DIALOG UPDATE_DB_DISTRESS$' "$work/stderr")" = 2 ] || fail "UPDATE_DB_DISTRESS was not shown twice"
cmp -s "${data}CANCELLED.sec" "${data}SAMPLE.sec" || fail "the cancelled analysis changed records"
[ -s "$work/sample/distress_analysis_list.png" ] || fail "no picture of the list"
"$check" "${data}ANALYSED.sec" "$data" || fail "the saved distress blocks"
echo "ok: the distress blocks of the sample as its features were rated"
