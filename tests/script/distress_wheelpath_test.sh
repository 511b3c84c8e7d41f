#!/usr/bin/env bash
# The rated features over the wheel-path cameras, the whole program on the
# sample survey with no screen: the distress box options draw boxes with
# their type names and compare operators 1 and 7; the control panel opens
# with the roadway cameras 5, 1 and 2 and the script shows the wheel-path
# cameras 3 and 4 below them; the first record of set 1 is shown, the
# distress database window opens on set 1, and the panel steps forward 43
# times from image 1800 to 1843, the last image of an Alligator rated by
# operator 1 inside two Long Cracks rated by operator 7. A picture of the
# digital image window is taken; then every operator is shown in the types'
# severity colours, the panel steps back once into the Alligator, and a
# second picture is taken. Both pictures are checked for the features'
# boxes and names.
#   distress_wheelpath_test.sh KORVANE MAKE_SAMPLE CHECK
set -u
korvane=$1
make_sample=$2
check=$3
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c

{
  # Load the sample's database, no previous position.
  echo "PRESS 1"
  echo "PRESS 7"
  # Boxes, type names, no dashed record, operators 1 and 7 compared (and
  # every operator once they are not).
  echo "COMMAND 40272"
  echo "CHECK 2442 1"
  echo "CHECK 2445 1"
  echo "CHECK 2448 1"
  echo "CHECK 2449 1"
  echo "SET 2437 1"
  echo "SET 2438 7"
  echo "CHECK 2452 1"
  echo "PRESS 1"
  echo "COMMAND 40003"
  echo "CAMERA 3 ON"
  echo "CAMERA 4 ON"
  echo "TEXT DIGITIZE_CONTROL 1890"
  echo "CLICKROW 0"
  echo "COMMAND 40048"
  echo "TEXT DisplayVideoTC 191"
  for _ in $(seq 43); do echo "MODELESS DIGITIZE_CONTROL PRESS 1029"; done
  echo "TEXT DisplayVideoTC 191"
  echo "SNAPSHOT $work/wheelpath_compare.png ZEL319WClass"
  # Every operator, in the types' colours.
  echo "COMMAND 40272"
  echo "CHECK 2450 1"
  echo "PRESS 1"
  echo "MODELESS DIGITIZE_CONTROL PRESS 1032"
  echo "TEXT DisplayVideoTC 191"
  echo "SNAPSHOT $work/wheelpath_severity.png ZEL319WClass"
  echo "QUIT"
} >"$work/script.kvs"
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^SCRIPT ' "$work/stderr" && fail "script lines that did not fit"
grep -q '^MESSAGE ' "$work/stderr" && fail "a message box"
# Camera 3's button shows it on; the images shown: the record's first, the
# Alligator's last and the one before it.
expected=$(printf '%s\n' "TEXT DIGITIZE_CONTROL 1890|3" "TEXT DisplayVideoTC 191|00:01:00:00" \
  "TEXT DisplayVideoTC 191|00:01:01:13" "TEXT DisplayVideoTC 191|00:01:01:12")
[ "$(grep '^TEXT ' "$work/stderr")" = "$expected" ] || fail "the texts: $(grep '^TEXT ' "$work/stderr")"
for f in wheelpath_compare wheelpath_severity; do
  [ -s "$work/$f.png" ] || fail "no picture $f.png"
done
[ -n "${KV_KEEP_PICTURES:-}" ] && cp "$work"/*.png "$KV_KEEP_PICTURES/"
"$check" "$work/wheelpath_compare.png" compare || fail "the operators compared"
"$check" "$work/wheelpath_severity.png" severity || fail "every operator in the severity colours"
echo "ok: the rated features' boxes and names over the wheel-path cameras"
