#!/usr/bin/env bash
# The trip counters after a restart count from the place the position comes
# back to: a first run shows record 5 with the position panel open, steps
# once and quits; the second run starts with the panel open again. There
# the three counters read the distance into the record on show (not a
# distance from a place the start passed through on its way), never below
# 0, and a step forward makes them grow by the step.
#   trip_counters_restart_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c --cd

counters() { for id in 2608 2610 2612 2614 2616 2618 1073; do echo "TEXT DisplayVideoTC $id"; done; }
{
  printf 'PRESS 1\nPRESS 7\nCOMMAND 40003\nCOMMAND 190\nCLICKROW 4\nMODELESS DIGITIZE_CONTROL PRESS 1029\n'
  echo "POSITION first"
  echo "QUIT"
} >"$work/first.kvs"
KORVANE_SCRIPT="$work/first.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr" || fail "the first run"
{
  printf 'PRESS 1\nPRESS 7\nIDLE\n'
  echo "POSITION back"
  counters
  echo "MODELESS DIGITIZE_CONTROL PRESS 1029"
  echo "POSITION stepped"
  counters
  echo "QUIT"
} >"$work/second.kvs"
KORVANE_SCRIPT="$work/second.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr" || fail "the second run"
grep -q '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"
grep -q '^POSITION back|.* panel=[0-9]' "$work/stderr" || fail "the panel is not open after the restart"
# The texts of the n-th (1 or 2) reading of control id.
text() { grep "^TEXT DisplayVideoTC $2|" "$work/stderr" | sed -n "$1p" | sed 's/^[^|]*|//; s/ *$//'; }
for n in 1 2; do
  # The distance into the record, in feet ("12.5 ft").
  into=$(text $n 1073 | sed 's/ *ft$//')
  [ -n "$into" ] || fail "no distance into the record (reading $n)"
  for id in 2608 2612 2616; do
    feet=$(text $n $id)
    miles=$(text $n $((id + 2)))
    awk -v f="$feet" -v m="$miles" -v d="$into" 'BEGIN { exit !(f >= 0 && m >= 0 && f - d <= 1 && d - f <= 1) }' ||
      fail "counter $id reads $feet ft / $miles mi, $into ft into the record (reading $n)"
  done
done
awk -v a="$(text 1 2608)" -v b="$(text 2 2608)" 'BEGIN { exit !(b > a) }' || fail "the step forward did not count"
echo "ok"
