#!/usr/bin/env bash
# The sample handling of scripts/run.sh, started twice as run.sh starts it
# (without the install and the build): the first start writes the sample and
# maps drive C to its drive_c folder; the records sorted and saved in the
# first run are still in that order after the second start, whose run loads
# them; a start with --new-sample writes the sample anew.
#   run_keeps_sample_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/script_env.sh"
. "$here/../../scripts/sample_env.sh"
sample="$work/sample"
# The sample maker that prepare_sample runs: here one that writes a copy of
# the test run's one sample (what make_sample writes) into the folder it is
# given, so that the starts do not each make a sample of their own.
maker="$work/make_sample"
printf '#!/bin/sh\nexec "%s" "%s" "$1"\n' "$here/sample_copy.sh" "$make_sample" >"$maker"
chmod +x "$maker"

start() {  # start NEW: what run.sh does before it starts korvane
  unset KORVANE_DRIVES
  prepare_sample "$maker" "$sample" "$1" || { echo "prepare_sample failed"; exit 1; }
  [ "$KORVANE_DRIVES" = "C=$sample/drive_c" ] || { echo "drive map '$KORVANE_DRIVES'"; exit 1; }
  [ -f "$sample/drive_c/061424.pro" ] || { echo "no day log on drive C"; exit 1; }
  [ "$(cd "$sample" && value 1)" = "$sample/DATA/" ] || { echo "options name $(cd "$sample" && value 1)"; exit 1; }
}

start 0
cd "$sample" || exit 1
cat >"$work/first.kvs" <<SCRIPT
PRESS 1
PRESS 7
CLICKCOLUMN NumID1 CTRL
CLICKROW 0
CLICKROW 37 SHIFT
COMMAND 40122
CHECK 1862 0
PRESS 1
COMMAND 102
FILE $sample/DATA/SAMPLE.sec
QUIT
SCRIPT
KORVANE_SCRIPT="$work/first.kvs" timeout "$run_limit" "$korvane" 2>"$work/first.err" || { cat "$work/first.err"; exit 1; }
# The sample's last record (NumID1 1037) comes first once sorted downwards.
first() { head -c 6 "$1"; }
[ "$(first DATA/SAMPLE.sec)" = '!1037!' ] || { echo "the sorted records were not saved"; head -c 200 DATA/SAMPLE.sec; exit 1; }

cd "$work" && start 0 && cd "$sample" || exit 1
[ "$(first DATA/SAMPLE.sec)" = '!1037!' ] || { echo "the second start lost the sorted records"; exit 1; }
# The second run reopens the database and saves it elsewhere: the order is in the table.
cat >"$work/second.kvs" <<SCRIPT
PRESS 1
PRESS 7
COMMAND 102
FILE $sample/DATA/AGAIN.sec
QUIT
SCRIPT
KORVANE_SCRIPT="$work/second.kvs" timeout "$run_limit" "$korvane" 2>"$work/second.err" || { cat "$work/second.err"; exit 1; }
[ "$(first DATA/AGAIN.sec)" = '!1037!' ] || { echo "the second run did not load the sorted records"; exit 1; }
if grep -q '^SCRIPT \|^MESSAGE ' "$work/first.err" "$work/second.err"; then grep '^SCRIPT \|^MESSAGE ' "$work"/*.err; exit 1; fi

cd "$work" && start 1 || exit 1
[ "$(first "$sample/DATA/SAMPLE.sec")" = '!1000!' ] || { echo "--new-sample kept the old sample"; exit 1; }
[ ! -e "$sample/DATA/AGAIN.sec" ] || { echo "--new-sample kept a file of the old sample"; exit 1; }
echo "ok: the sample and its saved sort kept, drive C mapped, --new-sample writes it anew"
