#!/usr/bin/env bash
# The event keys on the sample survey, the whole program with no screen:
# 1. "Create Function Key Files" of the Tables menu, answered Yes, rebuilds
#    the funkeys files of both sets from their raw files; once the job is
#    idle they are the generator's, byte for byte.
# 2. "Function Keys Database" opens from the menu on set 1's events; two of
#    them go to the No-IRI table ("noiri.tmp": ten-field lines ending in a
#    line feed; the No-IRI sections saved at the close hold them), the table is saved (lengths as whole inches, CR LF), and
#    three fields of every event are printed into a PDF whose text is at
#    least 8 points high.
#   function_keys_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2

. "$(dirname "$0")/sample_work.sh"
sample_work --tools script --keep KEEP_WORK --fail --drive-c
data="$work/sample/DATA"

# run NAME: korvane in the sample folder on $work/script.kvs; no script line
# may be left over.
run() {
  (cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout 120 "$korvane" 2>"$work/stderr")
  code=$?
  [ $code -eq 0 ] || fail "$1: korvane exited with $code"
  grep -q '^SCRIPT ' "$work/stderr" && fail "$1: script lines that did not fit"
  return 0
}

# 1. The creation from the raw files.
mkdir -p "$work/made"
for set in 1 2; do
  file=$(printf '%d/funkeys.%03d' $set $set)
  [ -s "$data/$file" ] || fail "the sample has no $file"
  cp "$data/$file" "$work/made/$set"
  rm "$data/$file"
done
cat >"$work/script.kvs" <<END
PRESS 1
PRESS 7
COMMAND 40214
PRESS 1
IDLE
QUIT
END
run creation
grep -q '^DIALOG ID_AREYOUSURE$' "$work/stderr" || fail "creation: no question before the job"
for set in 1 2; do
  file=$(printf '%d/funkeys.%03d' $set $set)
  cmp -s "$work/made/$set" "$data/$file" || fail "creation: $file is not the generator's"
done
grep '^MESSAGE ' "$work/stderr" | grep -q . && fail "creation: a message box"

# 2. The window, the hand-over to No-IRI, the save and the print.
rm -f "$data/noiri.tmp"
# The print configuration marks "Key", "Start Image" and "Description" and
# prints in a font 150 dots high (stored negative, as a print leaves it) (9 points at the PDF's 1200 dots an inch).
{
  printf 'printcfgfkey 44 0 0 1 1 -150 1 0 100 100 100 100 1 Events * 1 2 5'
  for i in $(seq 4 20); do printf ' 0'; done
  printf ' 3'
  for w in 8 8 12 12 8 25 3 3 25 3 8 8 8 8 8 8 8 8 8 8; do printf ' %d' $((w + 48)); done
  for n in Set Key Start*Image End*Image Len Description Di Co Road Dir Mile; do printf ' %s' "$n"; done
  for i in $(seq 12 20); do printf ' *'; done
  printf ' '
} >"$data/keys.c15"
cat >"$work/script.kvs" <<END
PRESS 1
PRESS 7
CLICKROW 1
COMMAND 40198
SNAPSHOT $work/sample/fukey_window.png FukeyWClass
COMMAND 40205 FukeyWClass
SET 1264 2
SET 1265 3
PRESS 1
COMMAND 40216 FukeyWClass
COMMAND 40200 FukeyWClass
COMMAND 40205 FukeyWClass
SET 1264 1
SET 1265 6
PRESS 1
COMMAND 40212 FukeyWClass
FILE $data/keys.c15
COMMAND 40211 FukeyWClass
PRESS 1
PRESS 1
PRINTER $work/sample/events.pdf
IDLE
QUIT
PRESS 1
END
run window
# The No-IRI table took them and, saved at the close, holds them in set 1's file.
grep -qxF "DIALOG ID_YES_NO" "$work/stderr" || fail "no question about the unsaved No-IRI sections"
lines=$(wc -l <"$data/noiri.tmp" 2>/dev/null || echo missing)
[ "$lines" = 2 ] || fail "noiri.tmp: $lines lines, expected 2"
grep -q $'\r' "$data/noiri.tmp" && fail "noiri.tmp has carriage returns"
second=$(sed -n 2p "$work/made/1" | tr -d '\r')
third=$(sed -n 3p "$work/made/1" | tr -d '\r')
whole() { awk -F'!' -v OFS='!' '{ $6 = int($6); print }'; }
expected="$(printf '%s\n%s\n' "$second" "$third" | whole)"
[ "$(cat "$data/noiri.tmp")" = "$expected" ] || fail "noiri.tmp holds $(cat "$data/noiri.tmp")"
fields=$(head -1 "$data/noiri.tmp" | awk -F'!' '{ print NF - 2 }')
[ "$fields" = 10 ] || fail "noiri.tmp: $fields fields a line"
for line in "$(sed -n 1p "$data/noiri.tmp" | cut -d'!' -f1-6)!" "$(sed -n 2p "$data/noiri.tmp" | cut -d'!' -f1-6)!"; do
  grep -qxF "$line" <(tr -d '\r' <"$data/1/noiri.001") || fail "noiri.001 does not hold $line"
done
# The save writes set 1's events with their lengths in whole inches.
[ "$(tr -d '\r' <"$data/1/funkeys.001")" = "$(tr -d '\r' <"$work/made/1" | whole)" ] ||
  fail "the saved funkeys.001 is not set 1's events"
[ "$(grep -c $'\r$' "$data/1/funkeys.001")" = 6 ] || fail "the saved funkeys.001 does not end its lines with CR LF"
cmp -s "$work/made/2" "$data/2/funkeys.002" || fail "the save changed set 2's file"
[ -s "$work/sample/fukey_window.png" ] || fail "no picture of the window"
# The print: the marked fields of the six events, in text of 8 points or more.
[ -s "$work/sample/events.pdf" ] || fail "nothing printed"
text=$(pdftotext -layout "$work/sample/events.pdf" - 2>/dev/null)
for want in "00:01:06:10" "00:02:30:00" "Construction Zone"; do
  grep -qF -- "$want" <<<"$text" || fail "the print does not hold $want: $text"
done
pdftotext -bbox "$work/sample/events.pdf" "$work/boxes.html" 2>/dev/null || fail "pdftotext -bbox"
small=$(grep -o 'yMin="[0-9.]*" xMax="[0-9.]*" yMax="[0-9.]*"' "$work/boxes.html" |
  sed 's/yMin="\([0-9.]*\)" xMax="[0-9.]*" yMax="\([0-9.]*\)"/\1 \2/' |
  awk '{ if ($2 - $1 < 8) n++ } END { print n + 0 }')
[ "$small" = 0 ] || fail "$small words of the print are smaller than 8 points"
echo "ok"
