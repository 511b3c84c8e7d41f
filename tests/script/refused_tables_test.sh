#!/usr/bin/env bash
# Table files that are there but cannot be read, the whole program with no
# screen: for each of the six tables (No-IRI, event keys, samples, sign
# inventory, PCI deduct points, distress) the sample's file is made 300 MB,
# its own lines followed by NULs past the readers' bound. The program opens
# the table's window and its Save is chosen: the load names the file and
# why in the error log, the save asks whether to keep the file, and the
# answer taken with nobody there keeps it, whole, as it was.
#   refused_tables_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --fail --drive-c
data="$work/sample/DATA"
size=314572800  # 300 MB
reason="it is larger than the 268435456 bytes a file of its kind can be"

# name|file in DATA|script lines (";" between)
cases=(
  "noiri|1/noiri.001|COMMAND 40218;COMMAND 40220 NoiriWClass;QUIT"
  "funkeys|1/funkeys.001|CLICKROW 1;COMMAND 40198;COMMAND 40200 FukeyWClass;QUIT"
  "samples|1/samples.001|COMMAND 40064;COMMAND 40066 SamplWClass;QUIT;PRESS 7"
  "signinv|1/signinv.001|COMMAND 40012;COMMAND 40014 SignsWClass;QUIT"
  "pci|SAMPLE.pci|COMMAND 40096;COMMAND 40081 PcicaWClass;FILE =;QUIT;PRESS 7"
  "distress|1/distress.001|COMMAND 40048;COMMAND 40051 DistrWClass;SELECT 2584 0;PRESS 1;PRESS 7;COMMAND 40050 DistrWClass;QUIT"
)

for c in "${cases[@]}"; do
  IFS='|' read -r name file lines <<<"$c"
  path="$data/$file"
  [ -s "$path" ] || fail "$name: the sample has no $file"
  cp "$path" "$work/lines"
  truncate -s "$size" "$path" || fail "$name: truncate"
  rm -f "$data/Errors.txt"
  { printf 'PRESS 1\nPRESS 7\n'; tr ';' '\n' <<<"$lines"; } >"$work/script.kvs"
  (cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout 120 "$korvane" 2>"$work/stderr")
  code=$?
  [ $code -eq 0 ] || fail "$name: korvane exited with $code"
  grep -q '^SCRIPT ' "$work/stderr" && fail "$name: script lines that did not fit: $(grep '^SCRIPT ' "$work/stderr")"
  # The file is as it was: its size, its lines, nothing but NULs after them.
  [ "$(stat -c %s "$path")" = "$size" ] || fail "$name: $file is now $(stat -c %s "$path") bytes"
  head -c "$(stat -c %s "$work/lines")" "$path" | cmp -s - "$work/lines" || fail "$name: the lines of $file are lost"
  grep -qF "$path cannot be read: $reason" "$data/Errors.txt" ||
    fail "$name: the error log does not name $file and why: $(cat "$data/Errors.txt" 2>/dev/null)"
  grep -qF "MESSAGE |$path was not loaded: $reason." "$work/stderr" ||
    fail "$name: the save did not ask: $(grep '^MESSAGE' "$work/stderr")"
  grep -qF "Keep $path as it is?" "$work/stderr" || fail "$name: the question does not offer to keep $file"
  grep -qF "$path was not saved" "$work/stderr" || fail "$name: the save did not say that $file was kept"
  rm -f "$path"
  cp "$work/lines" "$path"
done
echo "ok: every table file refused by its load was kept by the save"
