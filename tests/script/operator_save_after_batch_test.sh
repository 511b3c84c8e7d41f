#!/usr/bin/env bash
# An operator loads the sample's database, a batch then saves its results
# into the same file, and then the operator saves: the save asks first.
# No keeps the batch's file; Yes writes the operator's table over it.
#   operator_save_after_batch_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
operator=
fail() {
  [ -z "$operator" ] || kill "$operator" 2>/dev/null
  echo "FAILED: $*"
  for f in "$work"/batch_c/batch.rep "$work"/operator.err "$work"/batch.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
. "$(dirname "$0")/script_env.sh"

for answer in NO YES; do
  rm -rf "$work/sample" "$work/operator_c" "$work/batch_c" "$work/batch_done" "$work"/run_* "$work/operator_loaded.png"
  mkdir -p "$work/operator_c" "$work/batch_c" "$work/run_operator" "$work/run_batch"
  chmod 700 "$work/run_operator" "$work/run_batch"
  "$(dirname "$0")/sample_copy.sh" "$make_sample" "$work/sample" || fail "sample copy"
  data="$work/sample/DATA/"
  loaded=$(md5sum <"$data/SAMPLE.sec")
  # The operator: Yes to the previous database, no filters; once the batch
  # is over, Save over the same file.
  cat >"$work/operator.kvs" <<END
PRESS 1
PRESS 7
IDLE
SNAPSHOT $work/operator_loaded.png
WAITFILE $work/batch_done
COMMAND 102
FILE ${data}SAMPLE.sec
ANSWER $answer
QUIT
END
  (cd "$work/sample" && KORVANE_SCRIPT="$work/operator.kvs" KORVANE_DRIVES="C=$work/operator_c" \
    XDG_RUNTIME_DIR="$work/run_operator" exec timeout "$run_limit" "$korvane" 2>"$work/operator.err") &
  operator=$!
  # The batch starts once the operator's database is loaded.
  until [ -s "$work/operator_loaded.png" ]; do
    kill -0 $operator 2>/dev/null || fail "$answer: the operator's run ended before it loaded the database"
    sleep 0.1
  done
  # The batch: the IRI severity analysis, which writes its shares into the file.
  {
    printf 'KORVANEIIOPTIONS\r\nDataPath %s\r\nDatabase SAMPLE.sec\r\nConfig proc.cf1\r\n' "$data"
    printf 'Start 1\r\nEnd 2\r\nDistance NO\r\nRaw YES\r\nUpdate YES\r\nReport NA NA\r\n'
    for _ in $(seq 9); do printf 'Report NA NA\r\n'; done
    printf 'IRI IRISEV.cf1\r\nRutting NA\r\nTexture NA\r\nFaulting NA\r\nExit YES\r\nRemove YES\r\n'
  } >"$work/batch_c/batch.kvr"
  cp "$work/sample/option32.dat" "$data/proc.cf1"
  (cd "$work/sample" && KORVANE_DRIVES="C=$work/batch_c" XDG_RUNTIME_DIR="$work/run_batch" \
    timeout "$run_limit" "$korvane" 2>"$work/batch.err") || fail "$answer: the batch exited with $?"
  grep -qF '!42!10007!0!0!' "$data/SAMPLE.sec" || fail "$answer: the batch wrote no IRI shares"
  batch=$(md5sum <"$data/SAMPLE.sec")
  touch "$work/batch_done"
  wait $operator || fail "$answer: the operator's run exited with $?"
  grep -qxF "MESSAGE |${data}SAMPLE.sec was changed by another run since it was loaded. Overwrite it?" \
    "$work/operator.err" || fail "$answer: the operator's save did not ask"
  case $answer in
    NO) [ "$(md5sum <"$data/SAMPLE.sec")" = "$batch" ] || fail "NO: the batch's results were overwritten" ;;
    YES) [ "$(md5sum <"$data/SAMPLE.sec")" = "$loaded" ] || fail "YES: the operator's table was not saved" ;;
  esac
done
echo "ok: the operator's save over a batch's results asks first"
