#!/usr/bin/env bash
# Batch runs of korvane on the sample survey, with no screen: each case
# writes a request file into the folder that "c:\" maps to, runs korvane and
# compares the batch log, the request file left and whether korvane closed
# by itself, and its exit code (0 no error line in the log, 1 error lines
# during the run, 2 a refused request).
#   batch_test.sh KORVANE MAKE_SAMPLE SAMPLE_TARGETS_CHECK
set -u
korvane=$1
make_sample=$2
check=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  for f in "$work"/drive_c/batch.rep "$work"/stderr; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}

. "$(dirname "$0")/script_env.sh"

# run NAME REQUEST SCRIPT [CODE]: a fresh sample, the request, one run that
# ends with the exit code CODE.
run() {
  rm -rf "$work/sample" "$work/drive_c"
  mkdir -p "$work/drive_c"
  "$(dirname "$0")/sample_copy.sh" "$make_sample" "$work/sample" || fail "$1: sample copy"
  data="$work/sample/DATA/"
  cp "$work/sample/option32.dat" "$data/proc.cf1"
  [ -z "${prepare:-}" ] || "$prepare"
  printf '%s' "$2" | sed "s|DATA_FOLDER|$data|g" >"$work/drive_c/batch.kvr"
  printf '%s\n' "$3" >"$work/script.kvs"
  (cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
  code=$?
  [ $code -eq "${4:-0}" ] || fail "$1: korvane exited with $code, not ${4:-0}"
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
run full "$(request proc.cf1 YES YES)" "" 1
expect_log full "$(echo_lines "Exit program after batch run." "Remove BATCH.KVR file after batch run.")
ERROR. Cant open configuration file DATA_FOLDERiri.cf1 to do IRI severity analysis. Database not populated"
[ ! -e "$work/drive_c/batch.kvr" ] || fail "full: the request file is still there"
grep -q '^MESSAGE ' "$work/stderr" && fail "full: a batch run shows no message box"

# 2. A run that stays open and keeps its request; the script quits once the
#    batch has ended and no job runs any more.
run stay "$(request proc.cf1 NO NO)" "IDLE
QUIT" 1
expect_log stay "$(echo_lines "Do not exit program after batch run." "Do not remove BATCH.KVR file after batch run.")
ERROR. Cant open configuration file DATA_FOLDERiri.cf1 to do IRI severity analysis. Database not populated"
[ -e "$work/drive_c/batch.kvr" ] || fail "stay: the request file was removed"

# 3. A wrong keyword: the error and the words taken, then korvane starts as
#    usual (the request says nothing of an exit); the refused request gives
#    the exit code.
run keyword "KORVANEIOPTIONX DataPath DATA_FOLDER" "QUIT" 2
expect_log keyword "ERROR. KORVANEIOPTIONS was not found in the first line of file BATCH.KVR
The first word of a request is KORVANEIIOPTIONS or KORVANEIOPTIONS."
grep -q '^DIALOG ID_YES_NO' "$work/stderr" || fail "keyword: the previous database was not offered"

# 4. A missing processing configuration aborts the batch and keeps the
#    request; as the request says Exit YES, korvane closes by itself (the
#    script never quits).
run noconfig "$(request missing.cf1 YES YES)" "" 2
expect_log noconfig "$(echo_lines "Exit program after batch run." "Remove BATCH.KVR file after batch run." missing.cf1)
ERROR. Can't find configuration file DATA_FOLDERmissing.cf1  Batch job aborted"
[ -e "$work/drive_c/batch.kvr" ] || fail "noconfig: the request file was removed"

# 5. A report file outside the data folder refuses the whole request.
run outside "$(request proc.cf1 YES YES | sed 's|NA first.txt|NA ../first.txt|')" "" 2
grep -q '^ERROR. ../first.txt is not a file name in the data folder. Batch job aborted.' "$work/drive_c/batch.rep" ||
  fail "outside: no refusal in the log"
[ ! -e "$work/sample/first.txt" ] || fail "outside: a file was written outside the data folder"
# 6. Sensor averages: a processing configuration with IRI, HRI and the
#    three ruts chosen for processing and for the update, and set 1's
#    rutcen file read-only. The read-only file is said in both logs, never
#    in a box, and the saved database holds the IRI of the sample's road.
sensor_config() {
  # Values 3617/3618 (update IRI), 3622 (update HRI), 3619..3621 (update
  # ruts), 3700/3701 (process IRI), 3702..3704 (process ruts), 3705
  # (process HRI): each value N is word N+1 of the file.
  awk '{ for (v = 3617; v <= 3622; ++v) $(v + 1) = 1; for (v = 3700; v <= 3705; ++v) $(v + 1) = 1; print }' \
    "$data/proc.cf1" >"$data/sensors.cf1"
  : >"$data/1/rutcen.001"
  chmod a-w "$data/1/rutcen.001"
}
prepare=sensor_config
run sensors "$(request sensors.cf1 YES YES)" "" 1
prepare=
readonly_line="ERROR. File ${data}1/rutcen.001 is READ ONLY. Change Attribute and try again"
expect_log sensors "$(echo_lines "Exit program after batch run." "Remove BATCH.KVR file after batch run." sensors.cf1)
$readonly_line
ERROR. Cant open configuration file DATA_FOLDERiri.cf1 to do IRI severity analysis. Database not populated
WARNING. Errors found. Read DATA_FOLDERErrors.txt for details."
grep -qxF "$readonly_line" <(tr -d '\r' <"${data}Errors.txt") || fail "sensors: the error log does not hold the read-only line"
grep -q '^MESSAGE ' "$work/stderr" && fail "sensors: a batch run shows no message box"
"$check" "${data}SAMPLE.sec" "$work/sample/sample_targets.txt" iri || fail "sensors: the saved database"
# 6b. Set 2's van has the transverse-profile laser, but its profile file is
#     empty: its rut files stay as they were (byte for byte), and Files.err
#     and the error log name the set and the file.
empty_profiles() {
  sensor_config
  chmod u+w "$data/1/rutcen.001"
  sed -i 's/^INOLaser 0/INOLaser 1/' "$data/2/options.set"
  grep -q '^INOLaser 1' "$data/2/options.set" || fail "noprofiles: set 2's options.set has no INOLaser line"
  : >"$data/2/rut_ino.002"
  rm -f "$data/2/imageino.002"
  for f in rutlwp rutrwp; do cp "$data/2/$f.002" "$work/$f.before"; done
}
prepare=empty_profiles
run noprofiles "$(request sensors.cf1 YES YES)" "" 1
prepare=
for f in rutlwp rutrwp; do
  [ -s "$work/$f.before" ] || fail "noprofiles: the sample has no $f.002"
  cmp -s "$work/$f.before" "$data/2/$f.002" || fail "noprofiles: $f.002 was rewritten"
done
noprofile_line="ERROR. Set 2. INOLaser 1 in options.set but transverse profile file ${data}2/rut_ino.002 holds no image of the set. Rut LWP-RWP files not changed"
tr -d '\r' <"${data}Files.err" | grep -qxF "$noprofile_line" || fail "noprofiles: Files.err does not say it"
tr -d '\r' <"${data}Errors.txt" | grep -qxF "$noprofile_line" || fail "noprofiles: the error log does not say it"
# 7. An IRI severity configuration with update-records: the shares reach
#    the database file that the stage writes.
run severity "$(request proc.cf1 YES YES | sed 's|IRI iri.cf1|IRI IRISEV.cf1|')" ""
grep -q 'Cant open configuration' "$work/drive_c/batch.rep" && fail "severity: the configuration was not read"
grep -qF '!42!10007!0!0!' "$data/SAMPLE.sec" || fail "severity: no IRI shares in the database file"
# 8. A report slot with a configuration writes its sensor report into the
#    data folder without asking anything.
run report "$(request proc.cf1 YES YES | sed 's|Raw YES|Raw NO|; s|Update YES|Update NO|; s|Report NA first.txt|Report proc.cf1 rep.txt|')" "" 1
[ -s "$work/sample/DATA/rep.txt" ] || fail "report: no sensor report written"
grep -q '^MESSAGE ' "$work/stderr" && fail "report: a batch report shows no message box"
# 9. Raw processing in a batch with a configuration that computes IRI and
#    HRI: every set gets its index files; a read-only index file gives its
#    line in the error log and the batch log, never a message box, and the
#    batch still runs to its end and closes korvane.
rm -rf "$work/sample" "$work/drive_c"
mkdir -p "$work/drive_c"
"$(dirname "$0")/sample_copy.sh" "$make_sample" "$work/sample" || fail "rawiri: sample copy"
data="$work/sample/DATA/"
: >"$data/1/irirwp.001"
chmod 444 "$data/1/irirwp.001"
request rawiri.cf1 YES YES | sed "s|DATA_FOLDER|$data|g" >"$work/drive_c/batch.kvr"
: >"$work/script.kvs"
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 1 ] || fail "rawiri: korvane exited with $code, not 1 (closed by itself after error lines)"
readonly_line="ERROR. File ${data}1/irirwp.001 is READ ONLY. Change Attribute and try again"
expect_log rawiri "$(echo_lines "Exit program after batch run." "Remove BATCH.KVR file after batch run." rawiri.cf1)
$readonly_line
ERROR. Cant open configuration file DATA_FOLDERiri.cf1 to do IRI severity analysis. Database not populated
WARNING. Errors found. Read DATA_FOLDERErrors.txt for details."
tr -d '\r' <"$data/Errors.txt" | grep -qxF "$readonly_line" || fail "rawiri: the error log misses the read-only file"
grep -q '^MESSAGE ' "$work/stderr" && fail "rawiri: a batch run shows no message box"
for f in 1/irilwp.001 1/hrindx.001 2/irilwp.002 2/irirwp.002 2/hrindx.002; do
  [ -s "$data/$f" ] || fail "rawiri: no index file $f"
done
[ -s "$data/1/irirwp.001" ] && fail "rawiri: the read-only index file was written"
chmod 644 "$data/1/irirwp.001"

# 10. Error lines that go only to the error log count for the exit code: the
#     severity analysis of a set whose IRI index files were emptied ends with
#     its line in Errors.txt, and the batch log holds only the warning.
empty_iri() { : >"$data/1/irilwp.001"; : >"$data/1/irirwp.001"; }
prepare=empty_iri
run errorlog "$(request proc.cf1 YES YES | sed 's|Raw YES|Raw NO|; s|Update YES|Update NO|; s|IRI iri.cf1|IRI IRISEV.cf1|')" "" 1
prepare=
tr -d '\r' <"${data}Errors.txt" | grep -q '^ERROR. No sensor data of the chosen channels in set 1 ' ||
  fail "errorlog: the error log misses the severity line"
grep -q '^ERROR' "$work/drive_c/batch.rep" && fail "errorlog: an error line in the batch log"
grep -qF "WARNING. Errors found. Read ${data}Errors.txt for details." "$work/drive_c/batch.rep" ||
  fail "errorlog: no warning in the batch log"
# The same run with the index files whole ends with 0.
run errorlog-whole "$(request proc.cf1 YES YES | sed 's|Raw YES|Raw NO|; s|Update YES|Update NO|; s|IRI iri.cf1|IRI IRISEV.cf1|')" "" 0

# 11. A batch log that cannot be created (a folder in its place) is said on
#     standard error, and the run that would end with 0 ends with 1.
make_log_unwritable() { rm -f "$work/drive_c/batch.rep"; mkdir "$work/drive_c/batch.rep"; }
prepare=make_log_unwritable
run nolog "$(request proc.cf1 YES YES | sed 's|IRI iri.cf1|IRI IRISEV.cf1|')" "" 1
prepare=
grep -q "^korvane: cannot create the batch log $work/drive_c/batch.rep" "$work/stderr" ||
  fail "nolog: standard error does not say the log could not be created"
grep -qF '!42!10007!0!0!' "$data/SAMPLE.sec" || fail "nolog: the batch did not run"

echo "ok: batch runs as expected"
