#!/usr/bin/env bash
# Files read only in part, the whole program with no screen: for each of
# the six tables (No-IRI, event keys, samples, sign inventory, PCI deduct
# points, distress) the sample's file gets an unreadable line as its second
# line (another field count, or a field that must be a number and is not),
# the program loads the table, one cell is edited in the table's window and
# the table saved. The file then holds the edited table, the copy beside it
# ("<name>.unread") holds every line the file had, byte for byte, and the
# error log says which file and line could not be read.
#   partial_read_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c
data="$work/sample/DATA"

# name|file in DATA|bad line|edited text in the saved file|script lines (";" between)
cases=(
  "noiri|1/noiri.001|!1!abc!2000!2050!600!|!1!9!1890!1950!7920!|COMMAND 40218;MOUSE NoiriWClass CLICK 100 24 RIGHT;SET 1442 9;PRESS 1;COMMAND 40220 NoiriWClass;QUIT"
  "funkeys|1/funkeys.001|!1!2!2000!2010!300!|!1!7!1990!2040!6600!|CLICKROW 1;COMMAND 40198;MOUSE FukeyWClass CLICK 100 24 RIGHT;SET 1442 7;PRESS 1;COMMAND 40200 FukeyWClass;QUIT"
  "samples|1/samples.001|!1!nan!2010!300!|!1!1901!1990!|COMMAND 40064;MOUSE SamplWClass CLICK 100 24 RIGHT;SET 1442 00:01:03:11;PRESS 1;COMMAND 40066 SamplWClass;QUIT;PRESS 7"
  "signinv|1/signinv.001|!1!2!3!|!77!Stop!R1-1!STOP!|COMMAND 40012;MOUSE SignsWClass CLICK 60 24 RIGHT;SET 309 77;PRESS 1;COMMAND 40014 SignsWClass;QUIT"
  "pci|SAMPLE.pci|!0!x!1.0!2.0!3.0!4.0!|!0!33.000000!0.000000!|COMMAND 40096;MOUSE PcicaWClass CLICK 140 20 RIGHT;SET 1470 33;PRESS 1;COMMAND 40081 PcicaWClass;FILE =;QUIT;PRESS 7"
  "distress|1/distress.001|!48!48!48!|!51!48!48!48!24!456!1!1840!|COMMAND 40048;COMMAND 40051 DistrWClass;SELECT 2584 0;PRESS 1;PRESS 7;MOUSE DistrWClass CLICK 60 5 RIGHT;SET 1402 Pothole;PRESS 1;COMMAND 40050 DistrWClass;QUIT"
)

for c in "${cases[@]}"; do
  IFS='|' read -r name file bad edited lines <<<"$c"
  path="$data/$file"
  [ -s "$path" ] || fail "$name: the sample has no $file"
  # The bad line goes in as the second line; the file keeps its CR LF ends.
  awk -v bad="$bad" 'NR == 2 { printf "%s\r\n", bad } { print }' "$path" >"$work/damaged" || fail "$name: awk"
  cp "$work/damaged" "$path"
  rm -f "$data/Errors.txt"
  { printf 'PRESS 1\nPRESS 7\n'; tr ';' '\n' <<<"$lines"; } >"$work/script.kvs"
  (cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout 120 "$korvane" 2>"$work/stderr")
  code=$?
  [ $code -eq 0 ] || fail "$name: korvane exited with $code"
  grep -q '^SCRIPT ' "$work/stderr" && fail "$name: script lines that did not fit"
  grep '^MESSAGE ' "$work/stderr" && fail "$name: a message box"
  # The file holds the edited table; its copy every line it had.
  grep -qF -- "$edited" "$path" || fail "$name: the saved $file does not hold $edited: $(head -c 300 "$path")"
  cmp -s "$work/damaged" "$path.unread" || fail "$name: $file.unread is not the file as it was"
  while IFS= read -r line; do
    grep -qxF -- "$line" "$path.unread" || fail "$name: the line $line is lost"
  done <"$work/damaged"
  grep -qF "$path was read only in part: line 2 " "$data/Errors.txt" ||
    fail "$name: the error log does not name $file and its line: $(cat "$data/Errors.txt" 2>/dev/null)"
  grep -qF "the whole file is kept as $path.unread" "$data/Errors.txt" ||
    fail "$name: the error log does not name the copy: $(cat "$data/Errors.txt" 2>/dev/null)"
done
echo "ok: every table read in part kept its file whole beside the saved table"
