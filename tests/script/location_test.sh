#!/usr/bin/env bash
# Runs korvane on the sample survey with location_server.script and, beside it, the
# location client as other programs: a request file that opens district 7's
# database and is answered, a follower that receives the location shown,
# TestCall, TestRead and a location record; then a second copy of korvane,
# which finds the server in use.
#   location_test.sh KORVANE MAKE_SAMPLE KORVANE_LOCATE SCRIPT
set -u
korvane=$1
make_sample=$2
locate=$3
script=$4

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  for f in "$work"/*.out "$work"/*.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
# Waits until a socket appears; false when the program that would open it
# (process pid) has ended first.
wait_socket() {  # path, pid
  until [ -S "$1" ]; do
    kill -0 "$2" 2>/dev/null || { [ -S "$1" ]; return; }
    sleep 0.1
  done
}
expect_output() {  # file, expected text
  [ "$(cat "$1")" = "$2" ] || fail "$1: expected '$2', got '$(cat "$1")'"
}

"$(dirname "$0")/sample_copy.sh" "$make_sample" "$work/sample" || exit 1
cd "$work/sample" || exit 1
run_limit=${KORVANE_RUN_LIMIT:-1200}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export TEMP="$work/temp"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$TEMP" "$XDG_RUNTIME_DIR" "$work/db"
chmod 700 "$XDG_RUNTIME_DIR"

# District 7's database: two sections of FM-9, milepoints 0-1 and 1-2.
printf '[DATA_ROAD]\r\nDistrict7=%s/db/\r\n' "$work" >TARVEN32.INI
section() {  # number, from, to
  local line="!$1!0!0!!!!7!3!FM-9!!!$2!$3!$2!$3!I!"
  for _ in $(seq 16 38); do line+="0!"; done
  printf '%s\n' "$line"
}
{ section 1 0.000 1.000; section 2 1.000 2.000; } >"$work/db/DIST7.SEC"

KORVANE_SCRIPT="$script" timeout "$run_limit" "$korvane" 2>"$work/first.err" &
first=$!
pids+=("$first")
wait_socket "$XDG_RUNTIME_DIR/KorvaneII Server" "$first" || fail "korvane opened no server socket"

timeout "$run_limit" "$locate" follow 1 >"$work/follow.out" 2>"$work/follow.err" &
follower=$!
pids+=("$follower")
wait_socket "$XDG_RUNTIME_DIR/KorvaneII Caller" "$follower" || fail "the follower did not listen"

# The request file opens district 7 (a district other than the last one)
# and locates milepoint 1.5 in the second section; the answer comes back.
timeout "$run_limit" "$locate" file 7 3 FM-9 I 1.5 77 >"$work/file.out" 2>"$work/file.err" || fail "request file"
expect_output "$work/file.out" "7,3,FM-9,I,1.500,77"
expect_output "$TEMP/lrs_ret.txt" "7,3,FM-9,I,1.500,77"
wait "$follower" || fail "follower"
expect_output "$work/follow.out" "7,3,FM-9,I,1.500"

# TestCall through the library: the first section becomes current.
timeout "$run_limit" "$locate" call 7 3 FM-9 I 0.5 >"$work/call.out" 2>"$work/call.err" || fail "call"
expect_output "$work/call.out" "0"
timeout "$run_limit" "$locate" call 7 3 "" I 0.5 >"$work/call_empty.out" 2>&1
[ $? -eq 1 ] || fail "a call with an empty route should find nothing"
expect_output "$work/call_empty.out" "-1"
timeout "$run_limit" "$locate" read >"$work/read.out" 2>"$work/read.err" || fail "read"
expect_output "$work/read.out" "7,3,,I,0.500"
# A location record to the server socket.
timeout "$run_limit" "$locate" send 7 3 FM-9 I 1.25 >"$work/send.out" 2>"$work/send.err" || fail "send"
expect_output "$work/send.out" "1"
timeout "$run_limit" "$locate" read >"$work/read2.out" 2>"$work/read2.err" || fail "read"
expect_output "$work/read2.out" "7,3,FM-9,I,1.250"

# A second copy finds the server in use and says so.
printf 'QUIT\n' >"$work/second.kvs"
KORVANE_SCRIPT="$work/second.kvs" timeout "$run_limit" "$korvane" 2>"$work/second.err" || fail "second copy exited with $?"
grep -qx 'MESSAGE |KorvaneII Server Window Already Open' "$work/second.err" || fail "no Already Open message"
touch "$work/sample/clients_done"

wait "$first"
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
# District 7's sections have no images: each location shown says so.
if grep -v '^MESSAGE |ERROR. Image not available$' "$work/first.err" | grep -q '^SCRIPT \|^MESSAGE '; then
  fail "unexpected lines of the first copy"
fi
[ "$(grep -c '^MESSAGE |ERROR. Image not available$' "$work/first.err")" -eq 3 ] || fail "expected three locations without images"
[ -S "$XDG_RUNTIME_DIR/KorvaneII Server" ] && fail "the server socket was left behind"
echo "ok: location requests answered, follower served, second copy refused"
