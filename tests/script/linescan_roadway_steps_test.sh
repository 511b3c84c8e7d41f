#!/usr/bin/env bash
# With the line scan on, the panel's ">>" and "<<" step the roadway cameras
# through every one of their pictures, the same pictures as with the line
# scan off, and the line scan shows its picture that holds the place; the
# line-scan window's own keys go to its next picture and the roadway
# cameras follow it there. Record 1 of the sample is shown, stepped 150
# pictures on (over the end of record 1 into record 2) and 10 back with the
# line scan off, then again with it on, then the line scan's own key steps
# 5 times.
#   linescan_roadway_steps_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c

steps() {  # words
  echo "CLICKROW 0"
  echo "POSITION $1 0"
  echo "FRAMES"
  for i in $(seq 160); do
    if [ "$i" -le 150 ]; then echo "MODELESS DIGITIZE_CONTROL PRESS 1029"; else echo "MODELESS DIGITIZE_CONTROL PRESS 1032"; fi
    echo "POSITION $1 $i"
    echo "FRAMES"
  done
}
{
  echo "PRESS 1"
  echo "PRESS 7"
  echo "COMMAND 40003"
  echo "COMMAND 190"
  steps off
  echo "MODELESS DIGITIZE_CONTROL PRESS 1965"
  steps on
  for i in $(seq 5); do
    echo "KEY LineScanWClass RIGHT"
    echo "POSITION key $i"
    echo "FRAMES"
  done
  echo "QUIT"
} >"$work/script.kvs"
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"

frame() {
  local h m sec f
  IFS=: read -r h m sec f <<<"$1"
  echo $(((10#$h * 60 + 10#$m) * 60 * 30 + 10#$sec * 30 + 10#$f))
}
camera() { sed -n "s/.* $1:\([0-9:]*\).*/\1/p" <<<"$2"; }
field() { sed -n "s/.*[ |]$1=\([^ ]*\).*/\1/p" <<<"$2"; }
# "words image camera1 camera7" for each POSITION line and the FRAMES after it.
table=$(grep -E '^(POSITION|FRAMES)' "$work/stderr" | paste -d'\n' - - | while IFS= read -r p && IFS= read -r f; do
  words=$(sed 's/^POSITION \([^|]*\)|.*/\1/' <<<"$p")
  seven=$(camera 7 "$f")
  echo "$words $(field image "$p") $(frame "$(camera 1 "$f")") $([ -n "$seven" ] && frame "$seven" || echo -)"
done)
[ "$(wc -l <<<"$table")" -eq 327 ] || fail "327 POSITION lines: $table"
off=$(grep '^off ' <<<"$table" | awk '{print $4}')
on=$(grep '^on ' <<<"$table" | awk '{print $4}')
[ "$(grep '^off 150 ' <<<"$table" | awk '{print $3}')" -ge 1950 ] || fail "the steps did not reach record 2 (image 1950 on)"
[ "$off" = "$on" ] || fail "the roadway pictures stepped with the line scan on differ from those without it: $table"
# Every step moved the roadway cameras (none stood still, none went the wrong way).
prev=""
while read -r mode n image one seven; do
  [ "$image" = "$one" ] || fail "the image on show is not camera 1's picture: $mode $n $image $one"
  if [ "$mode" = on ]; then
    # The line-scan picture that holds the place (the sample's lie 6 or 7 frames apart).
    [ "$seven" -le "$one" ] && [ "$one" -lt $((seven + 8)) ] || fail "the line scan does not hold the place: $mode $n $one $seven"
  fi
  if [ -n "$prev" ] && [ "$n" != 0 ] && [ "$mode" != key ]; then
    if [ "$n" -le 150 ]; then [ "$one" -gt "$prev" ] || fail "step $mode $n did not go forward"; fi
    if [ "$n" -gt 150 ]; then [ "$one" -lt "$prev" ] || fail "step $mode $n did not go back"; fi
  fi
  prev=$one
done <<<"$table"
# The line scan's own key: its next picture each time, the cameras there.
prev=$(grep '^on 160 ' <<<"$table" | awk '{print $5}')
while read -r mode n image one seven; do
  [ "$seven" -gt "$prev" ] || fail "the line scan's key did not go to its next picture: $n $seven"
  [ "$one" = "$seven" ] || fail "the roadway cameras did not follow the line scan: $n $one $seven"
  prev=$seven
done < <(grep '^key ' <<<"$table")
echo "ok"
