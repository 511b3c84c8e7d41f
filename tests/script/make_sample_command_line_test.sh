#!/usr/bin/env bash
# The sample maker's command line: --help and --version answer and write
# nothing; an unknown option, no folder or a second folder is refused with
# the usage before anything is written; a folder that holds files of its own
# is left as it is; a folder that holds an earlier sample (its marker file)
# takes a new one.
#   make_sample_command_line_test.sh MAKE_SAMPLE
set -u
make_sample=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir "$work/cwd"
cd "$work/cwd" || exit 1
nothing_written() { [ -z "$(ls -A "$work/cwd")" ] || fail "$1 wrote $(ls -A "$work/cwd")"; }

"$make_sample" --help >"$work/out" 2>"$work/err"
[ $? -eq 0 ] || fail "--help exit code"
grep -q '^Usage: korvane-make-sample ' "$work/out" || fail "--help shows no usage: $(cat "$work/out")"
grep -q -- '--version' "$work/out" || fail "--help names no --version"
[ ! -s "$work/err" ] || fail "--help wrote to standard error: $(cat "$work/err")"
nothing_written --help

"$make_sample" --version >"$work/out" 2>"$work/err"
[ $? -eq 0 ] || fail "--version exit code"
grep -qE '^korvane-make-sample [0-9]+\.[0-9]+' "$work/out" || fail "--version shows $(cat "$work/out")"
nothing_written --version

for args in "--bogus" "-x folder" "one two" ""; do
  # shellcheck disable=SC2086
  "$make_sample" $args >"$work/out" 2>"$work/err"
  code=$?
  [ $code -eq 2 ] || fail "'$args' exited with $code"
  grep -q '^Usage: korvane-make-sample ' "$work/err" || fail "'$args' shows no usage on standard error"
  [ ! -s "$work/out" ] || fail "'$args' wrote to standard output: $(cat "$work/out")"
  nothing_written "'$args'"
done

# A folder of someone else's files is left as it is.
mkdir "$work/survey"
printf 'theirs\r\n' >"$work/survey/option32.dat"
"$make_sample" "$work/survey" >"$work/out" 2>"$work/err"
code=$?
[ $code -eq 1 ] || fail "a folder of other files: exit code $code"
grep -q 'already holds files' "$work/err" || fail "no word of the folder's files: $(cat "$work/err")"
[ "$(ls -A "$work/survey")" = option32.dat ] || fail "written into the other folder: $(ls -A "$work/survey")"
[ "$(cat "$work/survey/option32.dat")" = "$(printf 'theirs\r\n')" ] || fail "the other folder's file changed"
# So is a file in the folder's place.
printf 'x' >"$work/file"
"$make_sample" "$work/file" >/dev/null 2>&1
[ $? -eq 1 ] && [ "$(cat "$work/file")" = x ] || fail "a file taken for the folder"

# A folder that holds an earlier sample takes the new one.
mkdir "$work/earlier"
printf 'Korvane sample survey, written by korvane-make-sample.\n' >"$work/earlier/.korvane-sample"
"$make_sample" "$work/earlier" >"$work/out" 2>"$work/err" || fail "over an earlier sample: $(cat "$work/err")"
grep -q 'road-section' "$work/earlier/README.txt" || fail "no sample README written"
[ -s "$work/earlier/DATA/SAMPLE.sec" ] || fail "no road-section file written"
[ -f "$work/earlier/.korvane-sample" ] || fail "the sample carries no marker"
echo "make_sample command line: all checks passed"
