#!/usr/bin/env bash
# Runs of korvane that no person watches, as a scheduler starts them: no
# screen, no script of answers. Each must end by itself with the exit code
# that says how it went: 0 a batch with no error line in its log, 1 error
# lines during the run, 2 a refused request, 3 a program that cannot start.
#   unattended_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  for f in "$work"/drive_c/batch.rep "$work"/stderr "$work"/out "$work"/other.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}

. "$(dirname "$0")/script_env.sh"

# The sample's batch: raw processing, the sensor update and the IRI
# severity analysis of sets 1 and 2, which closes korvane.
request() {  # data folder, configuration, database, first word, exit value
  printf '%s\r\nDataPath %s\r\nDatabase %s\r\nConfig %s\r\n' "${4:-KORVANEIIOPTIONS}" "$1" "${3:-SAMPLE.sec}" "${2:-proc.cf1}"
  printf 'Start 1\r\nEnd 2\r\nDistance NO\r\nRaw YES\r\nUpdate YES\r\n'
  for _ in $(seq 10); do printf 'Report NA NA\r\n'; done
  printf 'IRI IRISEV.cf1\r\nRutting NA\r\nTexture NA\r\nFaulting NA\r\nExit %s\r\nRemove NO\r\n' "${5:-YES}"
}
fresh() {  # a new sample and an empty drive C
  rm -rf "$work/sample" "$work/drive_c"
  mkdir -p "$work/drive_c"
  "$(dirname "$0")/sample_copy.sh" "$make_sample" "$work/sample" || fail "sample copy"
  data="$work/sample/DATA/"
  cp "$work/sample/option32.dat" "$data/proc.cf1"
}
# run NAME EXPECTED_CODE [ARGS]: korvane in the sample folder, no script; a
# run that does not end by itself is ended by the limit and fails.
run() {
  local name=$1 want=$2
  shift 2
  (cd "$work/sample" && timeout "$run_limit" "$korvane" "$@" >"$work/out" 2>"$work/stderr")
  code=$?
  [ $code -ne 124 ] || fail "$name: korvane did not end by itself"
  [ $code -eq "$want" ] || fail "$name: korvane exited with $code, not $want"
}

# 1. A batch beside another korvane on the same runtime folder: the other
#    holds the location server; the batch is told so (standard error and its
#    log), runs without the server and ends with 0.
fresh
mkdir -p "$work/other_c"
"$(dirname "$0")/sample_copy.sh" "$make_sample" "$work/other_sample" || fail "sample copy"
printf 'WAITFILE %s\nQUIT\n' "$work/release" >"$work/other.kvs"
(cd "$work/other_sample" && KORVANE_DRIVES="C=$work/other_c" KORVANE_SCRIPT="$work/other.kvs" \
  timeout "$run_limit" "$korvane" 2>"$work/other.err") &
other=$!
pids+=("$other")
until [ -S "$XDG_RUNTIME_DIR/KorvaneII Server" ]; do
  kill -0 "$other" 2>/dev/null || fail "the other korvane opened no server socket"
  sleep 0.1
done
request "$data" >"$work/drive_c/batch.kvr"
run beside 0
grep -qx 'MESSAGE |KorvaneII Server Window Already Open' "$work/stderr" || fail "beside: not told on standard error"
tr -d '\r' <"$work/drive_c/batch.rep" | grep -qx "KorvaneII Server Window Already Open" || fail "beside: not told in the log"
grep -qF '!42!10007!0!0!' "$data/SAMPLE.sec" || fail "beside: the batch did not run to its end"
: >"$work/release"
wait "$other" || fail "the other korvane exited with $?"

# 2. Requests that fail: each says why in its log (where the boxes of the
#    start-up that follows go too), keeps its request and, as its request
#    says Exit YES, ends with the refused request's code.
while IFS='|' read -r name config db folder word line; do
  fresh
  request "${folder:-$data}" "$config" "$db" "$word" YES >"$work/drive_c/batch.kvr"
  run "$name" 2
  expected=$(printf '%s' "$line" | sed "s|DATA_FOLDER|${folder:-$data}|g")
  tr -d '\r' <"$work/drive_c/batch.rep" | grep -qxF "$expected" || fail "$name: no line '$expected' in the log"
  [ -e "$work/drive_c/batch.kvr" ] || fail "$name: the request file was removed"
done <<END
noconfig|missing.cf1||||ERROR. Can't find configuration file DATA_FOLDERmissing.cf1  Batch job aborted
nodatabase||NONE.sec|||ERROR. Zero records loaded from road section database DATA_FOLDERNONE.sec. Batch job aborted.
nofolder|||$work/nowhere/||ERROR. The data folder DATA_FOLDER does not exist. Batch job aborted.
keyword||||KORVANEIOPTIONX|ERROR. KORVANEIOPTIONS was not found in the first line of file BATCH.KVR
END

# 3. An error line during the run (an IRI severity configuration that is not
#    there): the batch runs to its end, removes nothing it should keep and
#    ends with 1.
fresh
request "$data" | sed 's|IRI IRISEV.cf1|IRI iri.cf1|' >"$work/drive_c/batch.kvr"
run run_error 1
grep -q '^ERROR. Cant open configuration file .*iri.cf1 to do IRI severity analysis' "$work/drive_c/batch.rep" ||
  fail "run_error: no error line in the log"

# 4. A read-only options file: the batch runs to its end; the options cannot
#    be saved at the close, which is said on standard error and in the log
#    (no box waits) and ends the run with 1.
fresh
chmod a-w "$work/sample/option32.dat"
request "$data" >"$work/drive_c/batch.kvr"
run readonly_options 1
grep -qF '!42!10007!0!0!' "$data/SAMPLE.sec" || fail "readonly_options: the batch did not run to its end"
grep -q "^MESSAGE |ERROR. Can't write .*option32.dat" "$work/stderr" || fail "readonly_options: not told on standard error"
grep -q "^ERROR. Can't write .*option32.dat" "$work/drive_c/batch.rep" || fail "readonly_options: not told in the log"
chmod u+w "$work/sample/option32.dat"

# 5. No options file and no batch: the error is told and korvane ends with 3.
fresh
rm "$work/sample/option32.dat"
run no_options 3
grep -q "^MESSAGE |ERROR. Can't Find Option32.dat in $work/sample/" "$work/stderr" || fail "no_options: not told"

# 5a. An options file that is there but cannot be read (a folder, a file
#     beginning with a byte-order mark) says why, not that it is missing.
fresh
rm "$work/sample/option32.dat"
mkdir "$work/sample/option32.dat"
run folder_options 3
grep -qF "MESSAGE |ERROR. Option32.dat in $work/sample/ cannot be read: it is a folder" "$work/stderr" ||
  fail "folder_options: not told why"
fresh
{ printf '\357\273\277'; cat "$work/sample/option32.dat"; } >"$work/options.bom"
mv "$work/options.bom" "$work/sample/option32.dat"
run bom_options 3
grep -qF "cannot be read: it is not 8-bit text (it begins with a byte-order mark)" "$work/stderr" ||
  fail "bom_options: not told why"

# 6. --help and --version answer on standard output and start nothing: the
#    request in place is not run (no log written, the request kept as is).
fresh
request "$data" >"$work/drive_c/batch.kvr"
cp "$work/drive_c/batch.kvr" "$work/request.kept"
run help 0 --help
for word in 'Usage:' 'batch.kvr' 'KORVANE_DRIVES' 'XDG_RUNTIME_DIR' 'QT_QPA_PLATFORM' 'Exit codes:' '--version'; do
  grep -qF -- "$word" "$work/out" || fail "help: no '$word' in the help"
done
run version 0 --version
grep -qE '^korvane [0-9]+\.[0-9]+\.[0-9]+ \(.* Version [0-9.]+\)$' "$work/out" || fail "version: '$(cat "$work/out")'"
[ ! -e "$work/drive_c/batch.rep" ] || fail "help: a batch ran"
cmp -s "$work/drive_c/batch.kvr" "$work/request.kept" || fail "help: the request changed"

# 7. Two batches on one data folder, a survey split by set range, started
#    at once from one program folder: the second waits for the first and
#    reads what it saved, so the database ends as one batch over both sets
#    leaves it, and both end with 0.
fresh
request "$data" >"$work/drive_c/batch.kvr"
run alone 0
cp "$data/SAMPLE.sec" "$work/alone.sec"
fresh
for set in 1 2; do
  mkdir -p "$work/c$set" "$work/run$set"
  chmod 700 "$work/run$set"
  request "$data" | sed "s|^Start 1|Start $set|; s|^End 2|End $set|" >"$work/c$set/batch.kvr"
  (cd "$work/sample" && KORVANE_DRIVES="C=$work/c$set" XDG_RUNTIME_DIR="$work/run$set"     timeout "$run_limit" "$korvane" 2>"$work/stderr$set") &
  pids+=($!)
done
for set in 1 2; do
  wait "${pids[-$set]}"
  code=$?
  [ $code -eq 0 ] || fail "split: the batch of set $set exited with $code"
done
cmp -s "$work/alone.sec" "$data/SAMPLE.sec" || {
  diff "$work/alone.sec" "$data/SAMPLE.sec" | head -20
  fail "split: the two batches' database differs from one batch's"
}

echo "ok: unattended runs end by themselves with their exit codes"
