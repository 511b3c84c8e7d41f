#!/usr/bin/env bash
# Runs korvane twice in one sample folder: the first run reopens the sample
# database, goes to its last record and quits; the second run starts from the
# options file the first one saved and must find the database, the list
# position and the window rectangle as they were.
#   restart_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd

printf 'PRESS 1\nPRESS 7\nCOMMAND 40036\nSET 1252 38\nPRESS 1\nQUIT\n' >"$work/first.kvs"
KORVANE_SCRIPT="$work/first.kvs" timeout "$run_limit" "$korvane" 2>"$work/first.err" || { cat "$work/first.err"; exit 1; }
db=$(value 2); top=$(value 4); rect="$(value 20) $(value 21) $(value 22) $(value 23)"
[ "$db" = "SAMPLE.sec" ] || { echo "first run saved database '$db'"; exit 1; }
[ "$top" = "37" ] || { echo "first run saved top record '$top'"; exit 1; }

printf 'PRESS 1\nPRESS 7\nQUIT\n' >"$work/second.kvs"
KORVANE_SCRIPT="$work/second.kvs" timeout "$run_limit" "$korvane" 2>"$work/second.err" || { cat "$work/second.err"; exit 1; }
[ "$(value 2)" = "$db" ] || { echo "database not restored: $(value 2)"; exit 1; }
[ "$(value 4)" = "$top" ] || { echo "list position not restored: $(value 4) after $top"; exit 1; }
rect2="$(value 20) $(value 21) $(value 22) $(value 23)"
[ "$rect2" = "$rect" ] || { echo "window rectangle $rect2 after $rect"; exit 1; }
if grep -q '^SCRIPT ' "$work/first.err" "$work/second.err"; then grep '^SCRIPT ' "$work"/*.err; exit 1; fi
echo "ok: database $db, top record $top and window $rect restored"
