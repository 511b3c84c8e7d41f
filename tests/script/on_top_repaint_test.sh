#!/usr/bin/env bash
# The record list keeps painting after Image > "Roadway Color Correction"
# and Options > "Not On Top": on a window system that maps windows (Xvfb),
# a click on another record changes what the screen shows of the list, and
# so does the click after "On Top" again.
#   on_top_repaint_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --tools ontop --cd --platform xcb
# The list as the screen shows it: read several times after a click, since
# the window system shows the new picture once the program has painted it.
samples() { for i in 1 2 3 4 5 6; do printf 'SCREENHASH RecordList %s\n' "$1"; done; }
{
  printf 'PRESS 1\nPRESS 7\nCOMMAND 40003\nMODELESS DIGITIZE_CONTROL PRESS 1888\nCOMMAND 40305\nCOMMAND 40137\n'
  samples before1
  printf 'CLICKROW 8\n'
  samples after1
  printf 'COMMAND 40137\n'
  samples before2
  printf 'CLICKROW 3\n'
  samples after2
  printf 'QUIT\nPRESS 7\n'
} >"$work/script.kvs"
KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" xvfb-run -a -s "-screen 0 1600x1000x24" "$korvane" 2>"$work/stderr" ||
  { echo "korvane failed"; cat "$work/stderr"; exit 1; }
hashes() { grep "^SCREENHASH RecordList $1|" "$work/stderr" | sed 's/^[^|]*|//' | sort -u; }
status=0
for step in 1 2; do
  before=$(hashes before$step | tail -1)
  [ -n "$before" ] || { echo "no picture of the list on the screen"; cat "$work/stderr"; exit 1; }
  if [ -z "$(hashes after$step | grep -vx "$before")" ]; then
    echo "step $step: the screen still shows the list as before the click"
    status=1
  fi
done
[ $status = 0 ] && echo "ok: the list keeps painting after Not On Top and On Top"
exit $status
