#!/usr/bin/env bash
# The sensor results on the sample survey, the whole program with no
# screen: the raw files processed from the Sensor menu, all records marked,
# "Update DB Sensor Results" run, the database saved, and the saved
# summaries compared with what the sample's road was made with.
#   sensor_update_test.sh KORVANE MAKE_SAMPLE SAMPLE_TARGETS_CHECK
set -u
korvane=$1
make_sample=$2
check=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  [ -f "$work/stderr" ] && { echo "--- standard error"; cat "$work/stderr"; }
  exit 1
}

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export TEMP="$work/temp"
export XDG_RUNTIME_DIR="$work/run"
export KORVANE_DRIVES="C=$work/drive_c"
mkdir -p "$TEMP" "$XDG_RUNTIME_DIR" "$work/drive_c"
chmod 700 "$XDG_RUNTIME_DIR"

"$make_sample" "$work/sample" >/dev/null || fail "make_sample"
[ -d "$work/sample/drive_c" ] && cp -r "$work/sample/drive_c/." "$work/drive_c/"
data="$work/sample/DATA/"
targets="$work/sample/sample_targets.txt"

# run NAME: korvane in the sample folder on the script in $work/script.kvs.
run() {
  (cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout 120 "$korvane" 2>"$work/stderr")
  code=$?
  [ $code -eq 0 ] || fail "$1: korvane exited with $code"
  grep -q '^SCRIPT ' "$work/stderr" && fail "$1: script lines that did not fit"
  grep -q '^MESSAGE ' "$work/stderr" && fail "$1: a message box"
  return 0
}

# 1. IRI: processing with the IRI choices, then the update with IRI, HRI
#    and Gyro ticked. A first update is cancelled: it stores the boxes and
#    changes no record, so the file saved after it is the sample's own. The
#    update returns to the position of its start, a single record, so the
#    records are marked again.
cat >"$work/script.kvs" <<END
PRESS 1
PRESS 7
COMMAND 40097
CHECK 1505 1
CHECK 1512 1
CHECK 1519 1
PRESS 1
IDLE
COMMAND 40037
PRESS 1
COMMAND 40099
CHECK 1510 1
CHECK 1517 1
CHECK 1518 1
CHECK 1895 1
PRESS 2
COMMAND 102
FILE ${data}CANCELLED.sec
COMMAND 40037
PRESS 1
COMMAND 40099
PRESS 1
SNAPSHOT $work/sample/sensor_update_list.png
COMMAND 102
FILE ${data}IRI.sec
QUIT
END
run iri
[ "$(grep -c '^DIALOG ID_SENSOR$' "$work/stderr")" = 2 ] || fail "iri: ID_SENSOR was not shown twice"
cmp -s "${data}CANCELLED.sec" "${data}SAMPLE.sec" || fail "iri: the cancelled update changed records"
[ -s "$work/sample/sensor_update_list.png" ] || fail "iri: no picture of the list"
"$check" "${data}IRI.sec" "$targets" iri || fail "iri: the saved IRI"

# 2. Rut depth: the sample database again, processing with the three rut
#    choices only, then the update with the three rut boxes only.
cat >"$work/script.kvs" <<END
PRESS 7
COMMAND 101
FILE ${data}SAMPLE.sec
PRESS 7
IDLE
COMMAND 40097
CHECK 1505 0
CHECK 1512 0
CHECK 1519 0
CHECK 1506 1
CHECK 1507 1
CHECK 1508 1
PRESS 1
IDLE
COMMAND 40037
PRESS 1
COMMAND 40099
CHECK 1510 0
CHECK 1517 0
CHECK 1518 0
CHECK 1895 0
CHECK 1493 1
CHECK 1494 1
CHECK 1492 1
PRESS 1
COMMAND 102
FILE ${data}RUT.sec
QUIT
END
run rut
"$check" "${data}RUT.sec" "$targets" rut || fail "rut: the saved rut depths"
echo "ok: the sensor results of the sample as its road was made"
