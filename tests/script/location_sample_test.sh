#!/usr/bin/env bash
# korvane on the sample survey shows the places another program asks for:
# a location record sent with korvane_locate to the location server, then a
# TestCall through the location library; each time the position panel shows
# the record and milepoint asked for, and the program reports them back.
# With "metric" the units option is switched to metric first: the panel
# shows kilometres, while the records sent and called, the answer file and
# the location told to a follower stay in miles, as their format says.
#   location_sample_test.sh KORVANE MAKE_SAMPLE KORVANE_LOCATE SCRIPT [metric]
set -u
korvane=$1
make_sample=$2
locate=$3
script=$4
metric=${5:-}

tools=$(cd "$(dirname "$make_sample")" && pwd)
work=$(mktemp -d "$tools/locsample-XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  for f in "$work"/*.out "$work"/*.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
# Waits until korvane leaves a file; false when it has ended first.
wait_for() {  # path
  until [ -e "$1" ]; do
    kill -0 "$pid" 2>/dev/null || { [ -e "$1" ]; return; }
    sleep 0.1
  done
}
expect_output() {  # file, expected text
  [ "$(cat "$1")" = "$2" ] || fail "$1: expected '$2', got '$(cat "$1")'"
}

"$(dirname "$0")/sample_copy.sh" "$make_sample" "$work/sample" || exit 1
cd "$work/sample" || exit 1
. "$(dirname "$0")/script_env.sh"
[ -d "$work/sample/drive_c" ] && cp -r "$work/sample/drive_c/." "$work/drive_c/"

if [ "$metric" = metric ]; then
  sed 's/^COMMAND 40003$/COMMAND 110\nCOMMAND 40003/' "$script" >"$work/metric.script"
  script="$work/metric.script"
fi
KORVANE_SCRIPT="$script" timeout "$run_limit" "$korvane" 2>"$work/korvane.err" &
pid=$!
wait_for "$work/sample/ready.png" || fail "korvane did not open the image window"
[ -S "$XDG_RUNTIME_DIR/KorvaneII Server" ] || fail "korvane opened no server socket"

# A follower that is told the place shown.
timeout "$run_limit" "$locate" follow 1 >"$work/follow.out" 2>"$work/follow.err" &
follower=$!
until [ -S "$XDG_RUNTIME_DIR/KorvaneII Caller" ]; do
  kill -0 "$follower" 2>/dev/null || fail "the follower did not listen"
  sleep 0.1
done
# A location record: SR 7 (district 5, county 31) westbound, milepoint 7.6,
# in record 22 of set 2.
timeout "$run_limit" "$locate" send 5 31 "SR 7" D 7.6 >"$work/send.out" 2>"$work/send.err" || fail "send"
expect_output "$work/send.out" "1"
wait "$follower" || fail "follower"
expect_output "$work/follow.out" "5,31,SR 7,D,7.600"
timeout "$run_limit" "$locate" read >"$work/read.out" 2>"$work/read.err" || fail "read"
expect_output "$work/read.out" "5,31,SR 7,D,7.600"
touch "$work/sample/located"
wait_for "$work/sample/shown.png" || fail "korvane did not write the place sent"
expect_output "$TEMP/lrs_ret.txt" "5,31,SR 7,D,7.600,0"

# TestCall of the exported entry, back in set 1: US 50 eastbound at
# milepoint 10.4 (record 2).
timeout "$run_limit" "$locate" call 4 12 "US 50" I 10.4 >"$work/call.out" 2>"$work/call.err" || fail "call"
expect_output "$work/call.out" "1"
timeout "$run_limit" "$locate" read >"$work/read2.out" 2>"$work/read2.err" || fail "read"
expect_output "$work/read2.out" "4,12,US 50,I,10.400"
touch "$work/sample/called"

wait "$pid"
code=$?
pid=
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -E '^(TEXT|MESSAGE|SCRIPT) ' "$work/korvane.err" >"$work/actual.out"
printf '%s\n' "TEXT DisplayVideoTC 1040|1" "TEXT DisplayVideoTC 1040|22" "TEXT DisplayVideoTC 1074|7.600 mi " \
  "TEXT DisplayVideoTC 1040|2" "TEXT DisplayVideoTC 1074|10.400 mi " >"$work/expected.out"
if [ "$metric" = metric ]; then
  printf '%s\n' "TEXT DisplayVideoTC 1040|1" "TEXT DisplayVideoTC 1040|22" "TEXT DisplayVideoTC 1074|12.231 km " \
    "TEXT DisplayVideoTC 1040|2" "TEXT DisplayVideoTC 1074|16.737 km " >"$work/expected.out"
fi
diff -u "$work/expected.out" "$work/actual.out" || fail "korvane's texts differ"
expect_output "$TEMP/lrs_ret.txt" "4,12,US 50,I,10.400,0"
echo "ok: the places sent and called are shown and reported"
