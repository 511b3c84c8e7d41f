#!/usr/bin/env bash
# The sensor graph follows the position to every picture a section holds,
# its last one included where no section goes on from there: the IRI graph
# text export over the first two records of the sample (a gap follows
# each) writes for each picture the page that begins there, so that no two
# pictures that follow each other get the same page, and the run ends on
# the last record's end image with the panel on a record that holds it
# and the graph's page beginning there.
#   graph_section_end_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c

cat >"$work/script.kvs" <<'SCRIPT'
PRESS 1
PRESS 7
COMMAND 40003
COMMAND 190
CLICKROW 0
CLICKROW 1 SHIFT
COMMAND 40100
CHECK 1513 1
CHECK 1515 1
CHECK 1990 0
SET 1560 100
PRESS 1
COMMAND 40347
ANSWER YES
IDLE
POSITION end
FRAMES
QUIT
SCRIPT
# The sample's own graph texts (for the image exports) go first.
find "$work/sample" -name '*A.txt' -delete
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"
grep -qxF 'MESSAGE |Convert IRI Graph to TXT Files for Rec 1 to Rec 2 ? ' "$work/stderr" || fail "the export did not ask for records 1 to 2"
grep -q '^MESSAGE |NOTE: Convertion of IRI Graphs to TXT Files Complete. Total=[0-9]* Erros=0 $' "$work/stderr" ||
  fail "the export did not end without errors"

frame() {
  local h m sec f
  IFS=: read -r h m sec f <<<"$1"
  echo $(((10#$h * 60 + 10#$m) * 60 * 30 + 10#$sec * 30 + 10#$f))
}
field() { sed -n "s/.*[ |]$1=\([^ ]*\).*/\1/p" <<<"$2"; }
# "image file" for every file written, in the order of the pictures: the
# name carries the set and the picture's time code ("001" "00010400" "A.txt").
files=$(find "$work/sample" -name '*A.txt' | while read -r f; do
  b=$(basename "$f")
  t=${b:3:8}
  echo "$(frame "${t:0:2}:${t:2:2}:${t:4:2}:${t:6:2}") $f"
done | sort -n)
[ "$(wc -l <<<"$files")" -gt 100 ] || fail "too few files: $files"
previous=""
previous_sum=""
while read -r image f; do
  sum=$(md5sum <"$f")
  [ "$(wc -l <"$f")" -gt 0 ] || fail "the file of picture $image is empty"
  [ "$sum" != "$previous_sum" ] || fail "pictures $previous and $image have the same page"
  previous=$image
  previous_sum=$sum
done <<<"$files"
# The last picture written is the last record's end image: the run ends there.
last=$(tail -1 <<<"$files" | cut -d' ' -f1)
p=$(grep '^POSITION end|' "$work/stderr")
[ "$(field image "$p")" = "$last" ] || fail "the run did not end at the last picture written ($last): $p"
panel=$(field panel "$p")
[[ ",$(field holds "$p")," == *",$panel,"* ]] || fail "the panel's record does not hold the end image: $p"
graph=$(field graph "$p")
[ "${graph%-*}" = "$last" ] || fail "the graph's page does not begin at the end image: $p"
echo "ok"
