#!/usr/bin/env bash
# The font the reports print in is checked at start: a machine whose font
# system has no such font is told so on standard error; one that has it
# hears nothing of fonts.
#   report_font_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  [ -f "$work/stderr" ] && { echo "--- stderr"; cat "$work/stderr"; }
  exit 1
}
. "$(dirname "$0")/script_env.sh"
"$(dirname "$0")/sample_copy.sh" "$make_sample" "$work/sample" || fail "sample copy"
printf 'PRESS 7\nQUIT\n' >"$work/quit.kvs"
conf=$(cd "$(dirname "$0")" && pwd)/no_report_font.conf

start() {  # a start of korvane on the sample that quits at once
  (cd "$work/sample" && KORVANE_SCRIPT="$work/quit.kvs" timeout "$run_limit" "$korvane" 2>"$work/stderr") ||
    fail "korvane exited with $?"
}
start
grep -q 'font' "$work/stderr" && fail "a machine with the report font is told of fonts"
XDG_CACHE_HOME="$work/cache" FONTCONFIG_FILE="$conf" start
grep -qF 'korvane: the font "DejaVu Sans Mono" is not installed (Debian package fonts-dejavu-core)' "$work/stderr" ||
  fail "a machine without the report font is not told"
echo "ok: the report font is checked at start"
