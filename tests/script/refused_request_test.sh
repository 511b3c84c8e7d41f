#!/usr/bin/env bash
# Batch requests that are refused: each says why on standard error as well
# as in its log, and a request that says Exit YES ends the run there, before
# any question of the start-up (no database offered, no set selected).
#   refused_request_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  for f in "$work"/drive_c/batch.rep "$work"/stderr; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}

. "$(dirname "$0")/script_env.sh"

"$(dirname "$0")/sample_copy.sh" "$make_sample" "$work/sample" || fail "sample copy"
data="$work/sample/DATA/"
cp "$work/sample/option32.dat" "$data/proc.cf1"
cp "$work/sample/option32.dat" "$work/options.kept"

request() {  # first word, data folder, database, configuration
  printf '%s\r\nDataPath %s\r\nDatabase %s\r\nConfig %s\r\n' "$1" "$2" "$3" "$4"
  printf 'Start 1\r\nEnd 2\r\nDistance NO\r\nRaw YES\r\nUpdate YES\r\n'
  for _ in $(seq 10); do printf 'Report NA NA\r\n'; done
  printf 'IRI NA\r\nRutting NA\r\nTexture NA\r\nFaulting NA\r\nExit YES\r\nRemove NO\r\n'
}

# name|first word|data folder|database|configuration|the reason, in the log and on standard error
while IFS='|' read -r name word folder db config reason; do
  folder=${folder//DATA_FOLDER/$data}
  folder=${folder//WORK/$work}
  reason=${reason//DATA_FOLDER/$data}
  reason=${reason//WORK/$work}
  rm -f "$work/drive_c/batch.rep"
  request "$word" "$folder" "$db" "$config" >"$work/drive_c/batch.kvr"
  (cd "$work/sample" && timeout "$run_limit" "$korvane" >/dev/null 2>"$work/stderr")
  code=$?
  [ $code -eq 2 ] || fail "$name: korvane exited with $code, not 2"
  tr -d '\r' <"$work/drive_c/batch.rep" >"$work/log"
  grep -qxF "$reason" "$work/log" || fail "$name: no line '$reason' in the log"
  grep -qxF "korvane: $reason" "$work/stderr" || fail "$name: the reason is not on standard error"
  # Nothing of the start-up after the refusal: no question, no set selected.
  ! grep -q '^DIALOG\|Invalid data\|DMI Calibration' "$work/stderr" ||
    fail "$name: the start-up ran on after the refusal: $(grep '^DIALOG\|Invalid data\|DMI' "$work/stderr" | head -3)"
  [ "$(grep -c '^ERROR' "$work/log")" -le 1 ] || fail "$name: more error lines than the refusal"
  # The program's own settings keep the data folder of its person.
  grep -qF "$work/nowhere" "$work/sample/option32.dat" && fail "$name: the options took the refused data folder"
done <<END
word|KORVANEIOPTIONX|DATA_FOLDER|SAMPLE.sec|proc.cf1|The first word of a request is KORVANEIIOPTIONS or KORVANEIOPTIONS.
short_word|KORVANE|DATA_FOLDER|SAMPLE.sec|proc.cf1|The first word of a request is KORVANEIIOPTIONS or KORVANEIOPTIONS.
nofolder|KORVANEIIOPTIONS|WORK/nowhere/|SAMPLE.sec|proc.cf1|ERROR. The data folder WORK/nowhere/ does not exist. Batch job aborted.
nodatabase|KORVANEIIOPTIONS|DATA_FOLDER|NONE.sec|proc.cf1|ERROR. Zero records loaded from road section database DATA_FOLDERNONE.sec. Batch job aborted.
noconfig|KORVANEIIOPTIONS|DATA_FOLDER|SAMPLE.sec|missing.cf1|ERROR. Can't find configuration file DATA_FOLDERmissing.cf1  Batch job aborted
path|KORVANEIIOPTIONS|DATA_FOLDER|../SAMPLE.sec|proc.cf1|ERROR. ../SAMPLE.sec is not a file name in the data folder. Batch job aborted.
END

echo "ok: a refused request says why on standard error and in its log, and ends there"
