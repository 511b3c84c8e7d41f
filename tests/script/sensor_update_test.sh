#!/usr/bin/env bash
# The sensor results on the sample survey, the whole program with no
# screen: the raw files processed from the Sensor menu, all records marked,
# "Update DB Sensor Results" run, the database saved, and the saved
# summaries compared with what the sample's road was made with.
#   sensor_update_test.sh KORVANE MAKE_SAMPLE SAMPLE_TARGETS_CHECK [PARTS]
# PARTS: the parts to run, of "iri rut texture rqi rn" (all by default).
set -u
korvane=$1
make_sample=$2
check=$3
parts=" ${4:-iri rut texture rqi rn} "
part() { [[ "$parts" == *" $1 "* ]]; }

. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c
data="$work/sample/DATA/"
targets="$work/sample/sample_targets.txt"

# run NAME [MESSAGE]: korvane in the sample folder on the script in
# $work/script.kvs; no message box but the one MESSAGE line given.
run() {
  (cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
  code=$?
  [ $code -eq 0 ] || fail "$1: korvane exited with $code"
  grep -q '^SCRIPT ' "$work/stderr" && fail "$1: script lines that did not fit"
  grep '^MESSAGE ' "$work/stderr" | grep -vxF "${2:-}" | grep -q . && fail "$1: a message box"
  return 0
}

if part iri; then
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
IDLE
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
fi

if part rut; then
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
IDLE
COMMAND 102
FILE ${data}RUT.sec
QUIT
END
run rut
"$check" "${data}RUT.sec" "$targets" rut || fail "rut: the saved rut depths"
fi


if part texture; then
# 3. Texture, faulting and attitude: processing with "Texture/Faulting" and
#    "Gyro" only; the planted stretch of impossible pitch goes to "GYRO.err"
#    and its warning shows once. The update with the texture, faulting (all
#    faults up to an inch) and gyro boxes only.
rm -f "$data"/1/tex* "$data"/2/tex* "$data"/1/fau* "$data"/2/fau* "$data"/1/gyro2.* "$data"/2/gyro2.*
cat >"$work/script.kvs" <<END
PRESS 7
COMMAND 101
FILE ${data}SAMPLE.sec
PRESS 7
IDLE
COMMAND 40097
CHECK 1506 0
CHECK 1507 0
CHECK 1508 0
CHECK 1612 1
CHECK 1902 1
PRESS 1
ANSWER OK
IDLE
COMMAND 40037
PRESS 1
COMMAND 40099
CHECK 1493 0
CHECK 1494 0
CHECK 1492 0
CHECK 1645 1
CHECK 1646 1
CHECK 1647 1
CHECK 1648 1
SET 1874 0.00
SET 1875 1.00
CHECK 1895 1
PRESS 1
IDLE
COMMAND 102
FILE ${data}TEXGYRO.sec
QUIT
END
warning="MESSAGE |WARNING. Errors found while processing gyro raw data files. See ${data}GYRO.err"
run texture "$warning"
[ "$(grep -cxF "$warning" "$work/stderr")" = 1 ] || fail "texture: the gyro warning was not shown once"
for set in 1 2; do
  for base in texlwp texrwp texcen faulwp faurwp faucen faulting faultinl gyro2; do
    [ -s "$data/$set/$base.00$set" ] || fail "texture: no $base.00$set"
  done
done
[ "$(tr -d '\r' <"${data}GYRO.err" | grep -c '^ERROR. Pitch Data Invalid (75.00). Set 1 Start Image=')" = 1 ] ||
  fail "texture: GYRO.err does not hold the planted stretch once"
[ "$(wc -l <"${data}GYRO.err")" = 1 ] || fail "texture: GYRO.err holds more than the planted stretch"
"$check" "${data}TEXGYRO.sec" "$targets" texture gyro || fail "texture: the saved texture, faulting and attitude"
fi

if part rqi; then
# 4. RQI: processing with both RQI choices only, then the update with the two
#    RQI boxes only; the sample's own PSI values must be replaced.
cat >"$work/script.kvs" <<END
PRESS 7
COMMAND 101
FILE ${data}SAMPLE.sec
PRESS 7
IDLE
COMMAND 40097
CHECK 1612 0
CHECK 1902 0
CHECK 1992 1
CHECK 1994 1
PRESS 1
IDLE
COMMAND 40037
PRESS 1
COMMAND 40099
CHECK 1645 0
CHECK 1646 0
CHECK 1647 0
CHECK 1648 0
CHECK 1895 0
CHECK 1995 1
CHECK 1996 1
PRESS 1
IDLE
COMMAND 102
FILE ${data}RQI.sec
QUIT
END
run rqi
for set in 1 2; do
  for base in rqilwp rqirwp; do [ -s "$data/$set/$base.00$set" ] || fail "rqi: no $base.00$set"; done
done
"$check" "${data}RQI.sec" "$targets" "before=${data}SAMPLE.sec" psi || fail "rqi: the saved PSI values"
fi

if part rn; then
# 5. Ride Numbers: the sample's options keep the three Ride Number boxes
#    on, so an update from the menu with every other box clear fills "RNL",
#    "RNR" and "RNA" of the marked records, with nothing in the error log.
cat >"$work/script.kvs" <<END
PRESS 7
COMMAND 101
FILE ${data}SAMPLE.sec
PRESS 7
IDLE
COMMAND 40037
PRESS 1
COMMAND 40099
CHECK 1995 0
CHECK 1996 0
PRESS 1
IDLE
COMMAND 102
FILE ${data}RN.sec
QUIT
END
rm -f "${data}Errors.txt"
run rn
[ -s "${data}Errors.txt" ] && { cat "${data}Errors.txt"; fail "rn: lines in the error log"; }
"$check" "${data}RN.sec" "$targets" "before=${data}SAMPLE.sec" rn || fail "rn: the saved Ride Numbers"
fi

echo "ok: the sensor results of the sample as its road was made"
