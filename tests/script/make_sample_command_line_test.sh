#!/usr/bin/env bash
# The sample maker's command line: --help and --version answer and write
# nothing; an unknown option, no folder or a second folder is refused with
# the usage before anything is written; a folder that holds files of its own
# is left as it is; a folder that holds an earlier sample (its marker file)
# takes a new one, which is exactly a fresh sample: nothing of the earlier
# one stays. A folder named relative to where the maker starts gives options
# that name it by its absolute path, so korvane started in it as the man
# page says opens its database with no error.
#   make_sample_command_line_test.sh MAKE_SAMPLE KORVANE
set -u
make_sample=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
korvane=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$(cd "$(dirname "$0")" && pwd)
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

# A folder that holds an earlier sample takes the new one, named relative
# to the maker's folder; what the earlier sample held beyond a sample's files
# is gone.
mkdir -p "$work/earlier/DATA/1" "$work/earlier/DATA/9"
printf 'Korvane sample survey, written by korvane-make-sample.\n' >"$work/earlier/.korvane-sample"
printf 'old\r\n' >"$work/earlier/DATA/1/gyro2.001"
printf 'old\r\n' >"$work/earlier/DATA/9/log_7.009"
printf 'old\r\n' >"$work/earlier/notes.txt"
(cd "$work" && "$make_sample" earlier >"$work/out" 2>"$work/err") || fail "over an earlier sample: $(cat "$work/err")"
grep -q 'road-section' "$work/earlier/README.txt" || fail "no sample README written"
[ -s "$work/earlier/DATA/SAMPLE.sec" ] || fail "no road-section file written"
[ -f "$work/earlier/.korvane-sample" ] || fail "the sample carries no marker"

# The checksums of every file of a sample (with its symbolic links and
# folders), by path: "sums FOLDER".
sums() { (cd "$1" && find . \( -type f -o -type l \) -print0 | sort -z | xargs -0 -r md5sum && find . -type d | sort); }
# A fresh sample at the same path: the tests' shared sample (a fresh one of
# this maker) with its own folder's name in the files that name it put as
# this one's.
"$here/sample_copy.sh" --make "$make_sample" || fail "no shared sample"
shared="$(dirname "$make_sample")/shared_sample"
sums "$shared" >"$work/fresh.sums"
grep -rlF "$shared/" "$shared" | while read -r f; do
  echo "$(sed "s|$shared/|$work/earlier/|g" "$f" | md5sum | cut -d' ' -f1)  .${f#"$shared"}"
done >"$work/named.sums"
awk 'NR == FNR { sum[substr($0, 35)] = $1; next }
     { name = substr($0, 35) } NF > 1 && (name in sum) { $0 = sum[name] "  " name } { print }' \
  "$work/named.sums" "$work/fresh.sums" | sort -k2 >"$work/fresh.tmp" && mv "$work/fresh.tmp" "$work/fresh.sums"
same_as_fresh() {  # WHEN
  sums "$work/earlier" | sort -k2 >"$work/now.sums"
  diff "$work/fresh.sums" "$work/now.sums" >"$work/diff" ||
    fail "$1: the sample differs from a fresh one: $(grep -c '^[<>]' "$work/diff") lines; $(head -n 12 "$work/diff")"
}
same_as_fresh "over an earlier sample"
grep -q "$work/earlier/DATA/" "$work/earlier/option32.dat" || fail "the options do not name the sample's data folder by its absolute path"

# Korvane started there as the man page says opens the sample's database
# (its 38 records, which "Mark Records" proposes) with no other box.
cat >"$work/start.kvs" <<END
PRESS 1
PRESS 7
COMMAND 40037
SET 1264 0
PRESS 1
QUIT
END
mkdir -p "$work/run" && chmod 700 "$work/run"
(cd "$work/earlier" && KORVANE_DRIVES="C=$work/earlier/drive_c" KORVANE_SCRIPT="$work/start.kvs" TEMP="$work/run" \
  XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen timeout "${KORVANE_RUN_LIMIT:-1200}" "$korvane" 2>"$work/err")
code=$?
[ $code -eq 0 ] || fail "korvane in the sample: exit $code: $(grep -E '^(MESSAGE|SCRIPT)' "$work/err")"
[ "$(grep -E '^(MESSAGE|SCRIPT) ' "$work/err")" = "MESSAGE |ERROR. Invalid data 0, 38" ] ||
  fail "korvane in the sample showed: $(grep -E '^(MESSAGE|SCRIPT) ' "$work/err")"

# Written over again after a run and after changes of its files (a sensor
# file changed, a picture gone, files and a folder added), it is a fresh
# sample again.
printf 'changed' >>"$work/earlier/DATA/2/gyro2.002"
rm -f "$(find "$work/earlier/DATA/1" -name '*.jpg' | head -n 1)"
printf 'new\r\n' >"$work/earlier/DATA/1/gy500h.001"
mkdir -p "$work/earlier/DATA/5/extra"
printf 'new\r\n' >"$work/earlier/DATA/5/extra/log_2b.005"
ln -s /nowhere "$work/earlier/drive_c/link"
(cd "$work" && "$make_sample" earlier >"$work/out" 2>"$work/err") || fail "over the changed sample: $(cat "$work/err")"
same_as_fresh "over a changed sample"
echo "make_sample command line: all checks passed"
