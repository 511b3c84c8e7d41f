#!/usr/bin/env bash
# The raw file format from the Sensor menu survives a restart: the first run
# describes a layout of its own in "Raw File Format" and quits; the second
# run opens the dialog again and presses OK on what it shows, which keeps
# the layout only when the dialog showed it as saved.
#   raw_format_restart_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd

# The raw file format: the user-layout flag, the header row, the image row,
# the bytes per record.
layout() { echo "$(value 542) $(value 543) $(value 544) $(value 545) $(value 561) $(value 562) $(value 564)"; }

cat >"$work/first.kvs" <<'SCRIPT'
PRESS 7
COMMAND 40108
CHECK 1535 1
SET 1536 10
SET 1547 2
SET 1548 PRFTHDR
SET 1554 4
SET 1555 44
SET 1557 48
PRESS 1
QUIT
SCRIPT
KORVANE_SCRIPT="$work/first.kvs" timeout "$run_limit" "$korvane" 2>"$work/first.err" || { cat "$work/first.err"; exit 1; }
grep -q '^DIALOG ID_SENSOR_FILE_FORMAT' "$work/first.err" || { echo "the menu command opened no dialog"; cat "$work/first.err"; exit 1; }
want="1 10 2 PRFTHDR 4 44 48"
[ "$(layout)" = "$want" ] || { echo "first run saved '$(layout)', expected '$want'"; exit 1; }

printf 'COMMAND 40108\nPRESS 1\nQUIT\n' >"$work/second.kvs"
KORVANE_SCRIPT="$work/second.kvs" timeout "$run_limit" "$korvane" 2>"$work/second.err" || { cat "$work/second.err"; exit 1; }
[ "$(layout)" = "$want" ] || { echo "after the restart the layout is '$(layout)', expected '$want'"; exit 1; }

# OK with the box cleared goes back to the standard layout.
printf 'COMMAND 40108\nCHECK 1535 0\nPRESS 1\nQUIT\n' >"$work/third.kvs"
KORVANE_SCRIPT="$work/third.kvs" timeout "$run_limit" "$korvane" 2>"$work/third.err" || { cat "$work/third.err"; exit 1; }
[ "$(layout)" = "0 0 0 PRFT 4 8 12" ] || { echo "the standard layout was saved as '$(layout)'"; exit 1; }
if grep -q '^SCRIPT ' "$work"/*.err; then grep '^SCRIPT ' "$work"/*.err; exit 1; fi
echo "ok: raw file format '$want' kept over a restart"
