#!/usr/bin/env bash
# Two batches side by side on one data folder, each on a database of its
# own (the sample's set 1 and set 2), with raw processing, the sensor update
# with the Ride Numbers and the IRI severity analysis: every file they write
# must be what the two runs one after the other write, byte for byte.
#   shared_folder_batch_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  for f in "$work"/*/*/batch.rep "$work"/*/*/stderr; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
. "$(dirname "$0")/script_env.sh"

# A sample with the two databases and a processing configuration that also
# computes the Ride Numbers (values 3711 to 3713: word N+1 of the file).
sample() {  # folder
  mkdir -p "$1"
  "$(dirname "$0")/sample_copy.sh" "$make_sample" "$1/sample" || fail "sample copy"
  local data="$1/sample/DATA/"
  awk -F'!' '$42 == 1' "$data/SAMPLE.sec" >"$data/ONE.sec"
  awk -F'!' '$42 == 2' "$data/SAMPLE.sec" >"$data/TWO.sec"
  [ -s "$data/ONE.sec" ] && [ -s "$data/TWO.sec" ] || fail "the sample's sets 1 and 2 were not found"
  awk '{ for (v = 3711; v <= 3713; ++v) $(v + 1) = 1; print }' "$1/sample/option32.dat" >"$data/proc.cf1"
  # What killed saves left two days ago, and a moment ago beside a file the
  # runs do not save: the start-up takes the old ones, the young one stays.
  for f in "$data/SAMPLE.sec.Ab12Cd.kvtmp" "$data/1/irilwp.001.Xy34Zw.kvtmp"; do
    printf 'left over' >"$f"
    touch -d '2 days ago' "$f"
  done
  printf 'left over' >"$data/CERT.sec.Qw12Er.kvtmp"
}

# One batch on the database DB of the sample in FOLDER, with a drive C, a
# runtime folder and a temp folder of its own; its exit code is korvane's.
job() {  # folder, name, database
  local dir="$1/$2" data="$1/sample/DATA/"
  mkdir -p "$dir/drive_c" "$dir/run" "$dir/temp"
  chmod 700 "$dir/run"
  {
    printf 'KORVANEIIOPTIONS\r\nDataPath %s\r\nDatabase %s\r\nConfig proc.cf1\r\n' "$data" "$3"
    printf 'Start 1\r\nEnd 2\r\nDistance NO\r\nRaw YES\r\nUpdate YES\r\nReport NA NA\r\n'
    for _ in $(seq 9); do printf 'Report NA NA\r\n'; done
    printf 'IRI IRISEV.cf1\r\nRutting NA\r\nTexture NA\r\nFaulting NA\r\nExit YES\r\nRemove YES\r\n'
  } >"$dir/drive_c/batch.kvr"
  (cd "$1/sample" && KORVANE_DRIVES="C=$dir/drive_c" XDG_RUNTIME_DIR="$dir/run" TEMP="$dir/temp" \
    timeout "$run_limit" "$korvane" 2>"$dir/drive_c/stderr")
}

# Every file of the data folder that the runs made or changed, with its
# digest (the folder written as FOLDER), and the files that are gone.
outputs() {  # folder
  (cd "$1/sample" && find DATA -newer "$1/started" | LC_ALL=C sort | while read -r f; do
    if [ -f "$f" ]; then
      printf '%s %s\n' "$f" "$(sed "s|$1/|FOLDER/|g" "$f" | md5sum | cut -d' ' -f1)"
    else
      printf '%s folder\n' "$f"
    fi
  done) >"$1.list"
  (cd "$1/sample" && find DATA | LC_ALL=C sort) >"$1.names"
}

sample "$work/after"
touch "$work/after/started"
job "$work/after" one ONE.sec || fail "the first run alone exited with $?"
job "$work/after" two TWO.sec || fail "the second run alone exited with $?"
outputs "$work/after"
grep -q '^DATA/ONE.sec ' "$work/after.list" || fail "the first run saved no database"
grep -q '^DATA/TWO.sec ' "$work/after.list" || fail "the second run saved no database"
grep -qF '!42!10007!0!0!' "$work/after/sample/DATA/ONE.sec" || fail "the first run wrote no IRI shares"

sample "$work/beside"
touch "$work/beside/started"
job "$work/beside" one ONE.sec &
first=$!
job "$work/beside" two TWO.sec &
second=$!
wait $first || fail "the first of the runs side by side exited with $?"
wait $second || fail "the second of the runs side by side exited with $?"
outputs "$work/beside"
diff -u "$work/after.list" "$work/beside.list" || fail "the runs side by side wrote other files than one after the other"
diff -u "$work/after.names" "$work/beside.names" || fail "the runs side by side left other files than one after the other"
for list in after beside; do
  [ "$(grep kvtmp "$work/$list.names")" = "DATA/CERT.sec.Qw12Er.kvtmp" ] ||
    fail "$list: the leftovers are not what the start-up and the saves leave: $(grep kvtmp "$work/$list.names")"
done
echo "ok: two batches side by side on one data folder write what they write one after the other"
