#!/usr/bin/env bash
# A click on a record with the line scan on puts the position on the first
# place of the record clicked, and it stays there once the line scan has
# drawn its full-size picture over the thumbnail: the panel names the
# record, the record holds the image, camera 1 shows it and the line scan
# its picture that holds it; one step back leaves the record. The sensor
# graph opened there draws the record's page without a distance error, and
# follows the next clicks to their records' first places.
#   record_click_linescan_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c

rows="7 4 11"
{
  echo "PRESS 1"
  echo "PRESS 7"
  echo "COMMAND 40003"
  echo "COMMAND 190"
  echo "MODELESS DIGITIZE_CONTROL PRESS 1965"
  for n in $rows; do
    echo "CLICKROW $n"
    # The line scan's full-size picture comes on its timer.
    echo "IDLE"
    echo "POSITION click $n"
    echo "FRAMES"
    echo "MODELESS DIGITIZE_CONTROL PRESS 1032"
    echo "IDLE"
    echo "POSITION back $n"
  done
  echo "CLICKROW 7"
  echo "IDLE"
  echo "COMMAND 40100"
  echo "CHECK 1513 1"
  echo "CHECK 1515 1"
  echo "PRESS 1"
  echo "IDLE"
  echo "POSITION graph 7"
  echo "FRAMES"
  for n in 4 11; do
    echo "CLICKROW $n"
    echo "IDLE"
    echo "POSITION graph $n"
    echo "FRAMES"
  done
  echo "QUIT"
} >"$work/script.kvs"
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"
grep -q '^MESSAGE ' "$work/stderr" && fail "a message box: $(grep '^MESSAGE ' "$work/stderr")"

frame() {
  local h m sec f
  IFS=: read -r h m sec f <<<"$1"
  echo $(((10#$h * 60 + 10#$m) * 60 * 30 + 10#$sec * 30 + 10#$f))
}
camera() { sed -n "s/.* $1:\([0-9:]*\).*/\1/p" <<<"$2"; }
field() { sed -n "s/.*[ |]$1=\([^ ]*\).*/\1/p" <<<"$2"; }
position() { grep "^POSITION $1|" "$work/stderr"; }
# The FRAMES line after a POSITION line.
frames_after() { grep -A1 "^POSITION $1|" "$work/stderr" | sed -n 2p; }

# The place on show is the record's: held by it, camera 1 on it, the line
# scan on its picture whose stretch holds it (the sample's lie 6 or 7
# frames apart).
on_record() {  # words record
  local p f image holds one seven
  p=$(position "$1")
  f=$(frames_after "$1")
  [ -n "$p" ] && [ -n "$f" ] || fail "no POSITION $1"
  image=$(field image "$p")
  holds=$(field holds "$p")
  [ "$(field panel "$p")" = "$2" ] || fail "the panel does not name record $2: $p"
  [[ ",$holds," == *",$2,"* ]] || fail "record $2 does not hold the image on show: $p"
  one=$(frame "$(camera 1 "$f")")
  seven=$(frame "$(camera 7 "$f")")
  [ "$one" = "$image" ] || fail "camera 1 is not at the image on show: $p / $f"
  [ "$seven" -le "$image" ] && [ "$image" -lt $((seven + 8)) ] || fail "the line scan does not hold the place: $p / $f"
}
for n in $rows; do
  r=$((n + 1))
  on_record "click $n" $r
  # Its first place: one step back lies before the record.
  back=$(position "back $n")
  [[ ",$(field holds "$back")," != *",$r,"* ]] || fail "the click did not show the first place of record $r: $back"
  [ "$(field image "$back")" -lt "$(field image "$(position "click $n")")" ] || fail "the step back did not move: $back"
done
for n in 7 4 11; do
  r=$((n + 1))
  on_record "graph $n" $r
  p=$(position "graph $n")
  graph=$(field graph "$p")
  [ "${graph%-*}" = "$(field image "$(position "click $n")")" ] || fail "the graph's page does not start at the record's first place: $p"
done
echo "ok"
