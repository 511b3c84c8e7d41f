#!/usr/bin/env bash
# Korvane started where there is no screen at all (ssh to a node, a
# container): DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset. What only
# prints answers; a batch request runs with no screen by itself; a run that
# needs a person says there is no display and ends with its own code; the
# command line refuses what it does not know.
#   no_screen_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  for f in "$work"/drive_c/batch.rep "$work"/out "$work"/stderr; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}

. "$(dirname "$0")/script_env.sh"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

"$(dirname "$0")/sample_copy.sh" "$make_sample" "$work/sample" || fail "sample copy"
data="$work/sample/DATA/"
cp "$work/sample/option32.dat" "$data/proc.cf1"
cp "$data/SAMPLE.sec" "$work/sample.sec"

# run NAME EXPECTED_CODE [ARGS]: korvane in the sample folder.
run() {
  local name=$1 want=$2
  shift 2
  (cd "$work/sample" && timeout "$run_limit" "$korvane" "$@" >"$work/out" 2>"$work/stderr")
  code=$?
  [ $code -ne 124 ] || fail "$name: korvane did not end by itself"
  [ $code -eq "$want" ] || fail "$name: korvane exited with $code, not $want"
}

# 1. What only prints.
run help 0 --help
for word in 'Usage: korvane [options]' '--help' '--version' 'KORVANE_DRIVES' 'Exit codes:' 'no display'; do
  grep -qF -- "$word" "$work/out" || fail "help: no '$word' in the help"
done
# The help lists only options that work.
options=$(grep -oE '^ +-[-a-zA-Z?, ]+' "$work/out" | tr -s ' ,' '\n\n' | grep -- '^-' | sort -u | tr '\n' ' ')
[ "$options" = "--help --user-folder --version -h -v " ] || fail "help: it lists the options '$options'"
run short_help 0 -h
grep -qF 'Usage: korvane [options]' "$work/out" || fail "-h: no usage"
run version 0 --version
grep -qE '^korvane [0-9]+\.[0-9]+\.[0-9]+ \(.* Version [0-9.]+\)$' "$work/out" || fail "version: '$(cat "$work/out")'"

# 2. What the command line does not know: the option named, the usage, 2,
#    and nothing started (no log, no window system asked for).
for args in "--bogus" "--batch x" "--help-all" "somefile" "-x"; do
  # shellcheck disable=SC2086
  run "refused $args" 2 $args
  first=${args%% *}
  grep -qF -- "korvane: unknown option '$first'" "$work/stderr" ||
    grep -qF -- "korvane: unexpected argument '$first'" "$work/stderr" || fail "$args: the option is not named"
  grep -qF 'Usage: korvane [options]' "$work/stderr" || fail "$args: no usage on standard error"
  [ ! -s "$work/out" ] || fail "$args: something on standard output"
done

# 3. An interactive run: no display, said so, its own code.
run interactive 4
grep -qF 'korvane: no display' "$work/stderr" || fail "interactive: no display not said"

# 4. A batch request: it runs on the offscreen platform by itself.
{
  printf 'KORVANEIIOPTIONS\r\nDataPath %s\r\nDatabase SAMPLE.sec\r\nConfig proc.cf1\r\n' "$data"
  printf 'Start 1\r\nEnd 2\r\nDistance NO\r\nRaw YES\r\nUpdate YES\r\n'
  for _ in $(seq 10); do printf 'Report NA NA\r\n'; done
  printf 'IRI NA\r\nRutting NA\r\nTexture NA\r\nFaulting NA\r\nExit YES\r\nRemove NO\r\n'
} >"$work/drive_c/batch.kvr"
run batch 0
tr -d '\r' <"$work/drive_c/batch.rep" | grep -qx 'DATA FOUND in BATCH.KVR' || fail "batch: no log of the request"
cmp -s "$data/SAMPLE.sec" "$work/sample.sec" && fail "batch: the sensor results are not in the database"
[ -n "$(find "$data/1" -newer "$work/sample.sec" -type f | head -1)" ] ||
  fail "batch: no index file written in set 1"

echo "ok: with no screen korvane answers, runs its batch and says what it cannot do"
