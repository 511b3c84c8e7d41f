#!/usr/bin/env bash
# The signs database window on the sample, in two runs of one sample folder.
# The first run opens it from the Signs menu on set 1 with the digital image
# window open, clicks the first sign (its images show), gives it the Number
# 77 in the cell editor, saves set 1 and quits; the second run finds the
# window reopened at start-up.
#   signs_window_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd --drive-c
folder="$work/sample/"
file=DATA/1/signinv.001
before=$(cat "$file")

cat >"$work/first.kvs" <<EOF
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 3
COMMAND 40012
MOUSE SignsWClass CLICK 60 24
TEXT DisplayVideoTC 191
TEXT DIGITIZE_CONTROL 1892
MOUSE SignsWClass CLICK 60 24 RIGHT
SET 309 77
PRESS 1
COMMAND 40014 SignsWClass
QUIT
EOF
KORVANE_SCRIPT="$work/first.kvs" timeout 60 "$korvane" 2>"$work/first.err" || { cat "$work/first.err"; exit 1; }
status=0
fail() { echo "$1"; status=1; }
# The first sign of set 1 starts at image 1830: the click shows the image
# before it, with no error on the control panel.
grep -qxF "TEXT DisplayVideoTC 191|00:01:00:29" "$work/first.err" || fail "the sign's images were not shown"
grep -qxF "TEXT DIGITIZE_CONTROL 1892|" "$work/first.err" || fail "the control panel reported an error"
# The edited Number and the edited state (Mode 3) are in set 1's file; the
# rest of the file is as it was.
first=$(head -n 1 "$file")
case "$first" in
  '!77!Stop!R1-1!STOP!'*) ;;
  *) fail "signinv.001 starts: ${first:0:40}" ;;
esac
case "$first" in
  *'!3!100001!'*) ;;
  *) fail "the edited record is not marked edited: $first" ;;
esac
[ "$(wc -l <"$file")" = "$(printf '%s\n' "$before" | wc -l)" ] || fail "signinv.001 holds $(wc -l <"$file") lines"
[ "$(tail -n +2 "$file")" = "$(printf '%s\n' "$before" | tail -n +2)" ] || fail "the other records of signinv.001 changed"
[ "$(value 4516)" = "1" ] || fail "the open signs window was not kept for the next start: $(value 4516)"

# The second run finds the window open at start-up.
printf 'PRESS 1\nPRESS 7\nSNAPSHOT %ssigns_reopened.png SignsWClass\nQUIT\n' "$folder" >"$work/second.kvs"
KORVANE_SCRIPT="$work/second.kvs" timeout 60 "$korvane" 2>"$work/second.err" || { cat "$work/second.err"; exit 1; }
[ -s "${folder}signs_reopened.png" ] || fail "the signs window was not reopened"
if grep -q '^SCRIPT ' "$work/first.err" "$work/second.err"; then grep '^SCRIPT ' "$work"/*.err; status=1; fi
[ $status = 0 ] && echo "ok: sign shown, edited, saved and the window reopened"
exit $status
