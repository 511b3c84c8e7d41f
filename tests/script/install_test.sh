#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary prefix puts in
# place what the README lists, the installed korvane's Help names the user's
# guide installed beside it, and it runs the sample's batch to its end with
# exit code 0.
#   install_test.sh BUILD_DIR MAKE_SAMPLE
set -u
build=$1
make_sample=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  for f in "$work"/install.log "$work"/drive_c/batch.rep "$work"/stderr; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
. "$(dirname "$0")/script_env.sh"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install failed"
for f in bin/korvane bin/korvane_locate include/korvane_location.h share/korvane/kvr.html share/korvane/guide/index.html \
         share/applications/korvane.desktop share/icons/hicolor/scalable/apps/korvane.svg; do
  [ -s "$prefix/$f" ] || fail "no $f installed"
done
ls "$prefix"/lib*/libkorvane_location.so* >/dev/null 2>&1 || fail "no location library installed"
grep -qx 'Exec=korvane' "$prefix/share/applications/korvane.desktop" || fail "the desktop entry starts no korvane"
"$prefix/bin/korvane" --version | grep -q '^korvane [0-9]' || fail "the installed korvane gives no version"

"$(dirname "$0")/sample_copy.sh" "$make_sample" "$work/sample" || fail "sample copy"
# Help > "Brellis Services System" on the sample, whose program folder has
# no help page of its own: the guide installed with the program.
printf 'PRESS 7\nCOMMAND 40118\nQUIT\n' >"$work/help.kvs"
(cd "$work/sample" && KORVANE_SCRIPT="$work/help.kvs" timeout "$run_limit" "$prefix/bin/korvane" 2>"$work/stderr") ||
  fail "the installed korvane did not end after Help"
guide="$(cd "$prefix" && pwd -P)/share/korvane/guide/index.html"
grep -qxF "HELP $guide" "$work/stderr" || fail "Help does not open $guide"
grep -q '<h2 id="review">' "$guide" || fail "the installed guide has no part on reviewing a survey"
data="$work/sample/DATA/"
cp "$work/sample/option32.dat" "$data/proc.cf1"
{
  printf 'KORVANEIIOPTIONS\r\nDataPath %s\r\nDatabase SAMPLE.sec\r\nConfig proc.cf1\r\n' "$data"
  printf 'Start 1\r\nEnd 2\r\nDistance NO\r\nRaw YES\r\nUpdate YES\r\n'
  for _ in $(seq 10); do printf 'Report NA NA\r\n'; done
  printf 'IRI IRISEV.cf1\r\nRutting NA\r\nTexture NA\r\nFaulting NA\r\nExit YES\r\nRemove YES\r\n'
} >"$work/drive_c/batch.kvr"
(cd "$work/sample" && timeout "$run_limit" "$prefix/bin/korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "the installed korvane exited with $code"
[ ! -e "$work/drive_c/batch.kvr" ] || fail "the request was not removed"
tr -d '\r' <"$work/drive_c/batch.rep" | head -n 1 | grep -qx 'DATA FOUND in BATCH.KVR' || fail "no batch log"
grep -qF '!43!10008!0!0!' "$data/SAMPLE.sec" || fail "no IRI shares in the database the batch saved"
echo "ok: the installed korvane runs the sample's batch"
