#!/usr/bin/env bash
# Batch runs of korvane on the sample survey, with no screen: each case
# writes a request file into the folder that "c:\" maps to, runs korvane and
# compares the batch log, the request file left and whether korvane closed
# by itself.
#   batch_test.sh KORVANE MAKE_SAMPLE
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

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export TEMP="$work/temp"
export XDG_RUNTIME_DIR="$work/run"
export KORVANE_DRIVES="C=$work/drive_c"
mkdir -p "$TEMP" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# run NAME REQUEST SCRIPT: a fresh sample, the request, one run.
run() {
  rm -rf "$work/sample" "$work/drive_c"
  mkdir -p "$work/drive_c"
  "$make_sample" "$work/sample" >/dev/null || fail "$1: make_sample"
  data="$work/sample/DATA/"
  cp "$work/sample/option32.dat" "$data/proc.cf1"
  printf '%s' "$2" | sed "s|DATA_FOLDER|$data|g" >"$work/drive_c/batch.kvr"
  printf '%s\n' "$3" >"$work/script.kvs"
  (cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout 60 "$korvane" 2>"$work/stderr")
  code=$?
  [ $code -eq 0 ] || fail "$1: korvane exited with $code"
}
expect_log() {  # case name, expected lines
  printf '%s\n' "$2" | sed "s|DATA_FOLDER|$data|g" >"$work/expected"
  tr -d '\r' <"$work/drive_c/batch.rep" >"$work/actual"
  diff -u "$work/expected" "$work/actual" || fail "$1: batch log"
}

echo_lines() {  # exit line, remove line, processing configuration
  cat <<END
DATA FOUND in BATCH.KVR
Data Path=DATA_FOLDER
Road Section Database Name=SAMPLE.sec
Configuration File to use for processing raw data files=${3:-proc.cf1}
Start at this set number=1
End at this set number=2
Create distance files=NO
Process raw sensor files=YES
Update database with sensor averages=YES
Save sensor report using NA in this file=first.txt. #1
Save sensor report using NA in this file=NA. #2
Save sensor report using NA in this file=NA. #3
Save sensor report using NA in this file=NA. #4
Save sensor report using NA in this file=NA. #5
Save sensor report using NA in this file=NA. #6
Save sensor report using NA in this file=NA. #7
Save sensor report using NA in this file=NA. #8
Save sensor report using NA in this file=NA. #9
Save sensor report using NA in this file=NA. #10
Do IRI severity analysis using this config file=iri.cf1
No Rutting severity analysis
No Texture severity analysis
No Faulting severity analysis
$1
$2
END
}
request() {  # processing configuration, exit value, remove value
  printf 'KORVANEIIOPTIONS\r\nDataPath DATA_FOLDER\r\nDatabase SAMPLE.sec\r\nConfig %s\r\n' "$1"
  printf 'Start 1\r\nEnd 2\r\nDistance NO\r\nRaw YES\r\nUpdate YES\r\nReport NA first.txt\r\n'
  for _ in $(seq 9); do printf 'Report NA NA\r\n'; done
  printf 'IRI iri.cf1\r\nRutting NA\r\nTexture NA\r\nFaulting NA\r\nExit %s\r\nRemove %s\r\n' "$2" "$3"
}

# 1. A whole run that closes korvane and removes the request. The script
#    never quits: korvane must close by itself.
run full "$(request proc.cf1 YES YES)" "WAIT 50000"
expect_log full "$(echo_lines "Exit program after batch run." "Remove BATCH.KVR file after batch run.")
ERROR. Cant open configuration file DATA_FOLDERiri.cf1 to do IRI severity analysis. Database not populated"
[ ! -e "$work/drive_c/batch.kvr" ] || fail "full: the request file is still there"
grep -q '^MESSAGE ' "$work/stderr" && fail "full: a batch run shows no message box"

# 2. A run that stays open and keeps its request; the script quits once no
#    job runs any more.
run stay "$(request proc.cf1 NO NO)" "IDLE
WAIT 500
IDLE
QUIT"
expect_log stay "$(echo_lines "Do not exit program after batch run." "Do not remove BATCH.KVR file after batch run.")
ERROR. Cant open configuration file DATA_FOLDERiri.cf1 to do IRI severity analysis. Database not populated"
[ -e "$work/drive_c/batch.kvr" ] || fail "stay: the request file was removed"

# 3. A wrong keyword: one line, then korvane starts as usual.
run keyword "KORVANEIOPTIONX DataPath DATA_FOLDER" "QUIT"
expect_log keyword "ERROR. KORVANEIOPTIONS was not found in the first line of file BATCH.KVR"
grep -q '^DIALOG ID_YES_NO' "$work/stderr" || fail "keyword: the previous database was not offered"

# 4. A missing processing configuration aborts the batch; korvane stays
#    open with the database loaded and the request kept.
run noconfig "$(request missing.cf1 YES YES)" "IDLE
QUIT"
expect_log noconfig "$(echo_lines "Exit program after batch run." "Remove BATCH.KVR file after batch run." missing.cf1)
ERROR. Can't find configuration file DATA_FOLDERmissing.cf1  Batch job aborted"
[ -e "$work/drive_c/batch.kvr" ] || fail "noconfig: the request file was removed"

# 5. A report file outside the data folder refuses the whole request.
run outside "$(request proc.cf1 YES YES | sed 's|NA first.txt|NA ../first.txt|')" "QUIT"
grep -q '^ERROR. ../first.txt is not a file name in the data folder. Batch job aborted.' "$work/drive_c/batch.rep" ||
  fail "outside: no refusal in the log"
[ ! -e "$work/sample/first.txt" ] || fail "outside: a file was written outside the data folder"
# 6. A report slot with a configuration writes its sensor report into the
#    data folder without asking anything.
run report "$(request proc.cf1 YES YES | sed 's|Raw YES|Raw NO|; s|Update YES|Update NO|; s|Report NA first.txt|Report proc.cf1 rep.txt|')" "WAIT 50000"
[ -s "$work/sample/DATA/rep.txt" ] || fail "report: no sensor report written"
grep -q '^MESSAGE ' "$work/stderr" && fail "report: a batch report shows no message box"
echo "ok: batch runs as expected"
