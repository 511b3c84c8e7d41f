#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary prefix puts in
# place what the README lists; each installed program starts as the desktop
# and a shell start it (korvane from its desktop entry in the home folder,
# korvane_locate and korvane-make-sample from the PATH, the location library
# through pkg-config); the installed korvane's Help names the user's guide
# installed beside it, and it runs the sample's batch to its end with exit
# code 0.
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
for f in bin/korvane-make-sample share/man/man1/korvane.1 share/man/man1/korvane_locate.1 \
         share/man/man1/korvane-make-sample.1; do
  [ -s "$prefix/$f" ] || fail "no $f installed"
done
pc=$(ls "$prefix"/lib*/pkgconfig/korvane_location.pc "$prefix"/lib/*/pkgconfig/korvane_location.pc 2>/dev/null | head -1)
[ -n "$pc" ] || fail "no pkg-config file of the location library installed"
"$prefix/bin/korvane" --version | grep -q '^korvane [0-9]' || fail "the installed korvane gives no version"

# The man pages read as man pages.
for page in korvane korvane_locate korvane-make-sample; do
  man -l "$prefix/share/man/man1/$page.1" 2>"$work/man.err" | grep -q "^NAME" || fail "man $page: $(cat "$work/man.err")"
done

# As a shell starts them: from the PATH, in the home folder, no library path.
home="$work/home"
mkdir -p "$home"
as_user() {  # a login of a user of this prefix: only what a shell has
  env -u XDG_DATA_HOME -u KORVANE_DRIVES -u LD_LIBRARY_PATH HOME="$home" PATH="$prefix/bin:/usr/bin:/bin" "$@"
}
(cd "$home" && as_user korvane_locate read >"$work/out" 2>"$work/stderr")
code=$?
[ $code -ne 127 ] || fail "the installed korvane_locate does not start: $(cat "$work/stderr")"
[ $code -eq 2 ] && grep -qF 'Korvane not reachable' "$work/stderr" ||
  fail "korvane_locate read with no korvane running: exit $code, '$(cat "$work/stderr")'"

# A program in C built against the installed library through pkg-config.
cat >"$work/asks.c" <<'C'
#include <stdio.h>
#include <string.h>
#include <korvane_location.h>
int main(void) {
  LrsRecord r;
  memset(&r, 0, sizeof r);
  /* No korvane runs: the library says it could not reach one. */
  printf("%d %d\n", (int)sizeof r, (int)TestRead(&r));
  return 0;
}
C
flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs korvane_location) || fail "pkg-config knows no korvane_location"
cc -o "$work/asks" "$work/asks.c" $flags || fail "a C program does not build with '$flags'"
# It finds the library by what pkg-config gave it, no library path set.
said=$(as_user "$work/asks" 2>&1)
[ "$said" = "44 0" ] || fail "the C program built on the library says '$said'"

# As the desktop starts korvane: the Exec line of its entry, in the home
# folder. The first start makes the user's program folder with the default
# options; the next start takes what the first saved.
# The entry is valid and names the installed program by its path, so that
# the menu starts it with the prefix not on the PATH.
entry="$prefix/share/applications/korvane.desktop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" >"$work/validate" 2>&1 || fail "the desktop entry is not valid: $(cat "$work/validate")"
else
  fail "desktop-file-validate is not installed (scripts/setup.sh)"
fi
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "${exec_line%% *}" = "$prefix/bin/korvane" ] || fail "the desktop entry starts '$exec_line', not $prefix/bin/korvane"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -s "$icon" ] || fail "the desktop entry's icon '$icon' is not installed"
as_desktop() { env -u XDG_DATA_HOME -u KORVANE_DRIVES -u LD_LIBRARY_PATH HOME="$home" PATH="/usr/bin:/bin" "$@"; }
folder="$home/.local/share/korvane/program"
printf 'QUIT\n' >"$work/quit.kvs"
for start in first second; do
  # shellcheck disable=SC2086
  (cd "$home" && as_desktop KORVANE_SCRIPT="$work/quit.kvs" timeout "$run_limit" $exec_line >"$work/out" 2>"$work/stderr")
  code=$?
  [ $code -eq 0 ] || fail "the $start start from the desktop entry exited with $code: $(grep -v '^MESSAGE\|^DIALOG' "$work/stderr" | head -3; grep '^MESSAGE' "$work/stderr" | head -3)"
  head -c 14 "$folder/option32.dat" | grep -qx 'optionstatusXP' || fail "$start start: no options file in $folder"
  [ -d "$folder/DATA" ] || fail "$start start: no data folder in $folder"
  if [ $start = first ]; then
    grep -qF "a new program folder, $folder/" "$work/stderr" || fail "the first start does not say it made $folder"
    tr -s ' ' '\n' <"$folder/option32.dat" | sed -n 2p | grep -qxF "$folder/DATA/" ||
      fail "the default options name the data folder '$(tr -s ' ' '\n' <"$folder/option32.dat" | sed -n 2p)'"
  else
    grep -qF "a new program folder" "$work/stderr" && fail "the second start made the program folder again"
  fi
done
[ -z "$(ls -A "$home" | grep -v '^\.local$')" ] || fail "korvane wrote into the home folder: $(ls -A "$home")"

# The sample as the README, the guide and the sample maker's man page say:
# korvane-make-sample, then korvane in the sample's folder, drive C the
# sample's own.
start='cd ~/korvane-sample && KORVANE_DRIVES="C=$HOME/korvane-sample/drive_c" korvane'
MANWIDTH=200 man -l "$prefix/share/man/man1/korvane-make-sample.1" 2>/dev/null | sed 's/^ *//' | grep -qxF "$start" ||
  fail "man korvane-make-sample does not start the sample with: $start"
(cd "$home" && as_user korvane-make-sample "$home/korvane-sample" >"$work/out" 2>"$work/stderr") ||
  fail "korvane-make-sample failed: $(cat "$work/stderr")"
head -n 1 "$work/out" | grep -qF "Writing the sample survey into $home/korvane-sample/" || fail "korvane-make-sample says '$(head -n 1 "$work/out")'"
(cd "$home/korvane-sample" && as_user KORVANE_DRIVES="C=$home/korvane-sample/drive_c" KORVANE_SCRIPT="$work/quit.kvs" \
  timeout "$run_limit" korvane >"$work/out" 2>"$work/stderr") || fail "korvane in the made sample exited with $?"

"$(dirname "$0")/sample_copy.sh" "$make_sample" "$work/sample" || fail "sample copy"
# Help > "Brellis Services System" on the sample, whose program folder has
# no help page of its own: the guide installed with the program.
# Where no browser can be started (no xdg-open, no BROWSER) Help says which
# file to open; where one can, it says nothing more.
printf 'PRESS 7\nCOMMAND 40118\nQUIT\n' >"$work/help.kvs"
guide="$(cd "$prefix" && pwd -P)/share/korvane/guide/index.html"
for browser in none some; do
  named=BROWSER=
  [ $browser = some ] && named=BROWSER=true
  (cd "$work/sample" && KORVANE_SCRIPT="$work/help.kvs" timeout "$run_limit" env -u DEFAULT_BROWSER \
    PATH=/nowhere "$named" "$prefix/bin/korvane" 2>"$work/stderr") ||
    fail "the installed korvane did not end after Help"
  grep -qxF "HELP $guide" "$work/stderr" || fail "Help does not open $guide"
  said="MESSAGE |No web browser could be started for the help. Open $guide in one."
  if [ $browser = none ]; then
    grep -qxF "$said" "$work/stderr" || fail "with no browser Help does not say where the guide is"
  else
    grep -qF 'No web browser' "$work/stderr" && fail "with a browser Help says there is none"
  fi
done
grep -q '<h2 id="review">' "$guide" || fail "the installed guide has no part on reviewing a survey"
# Every picture the installed pages show is installed with them.
"$(dirname "$0")/guide_pictures_test.sh" "$(dirname "$guide")" || fail "the installed guide misses its pictures"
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
grep -qF '!42!10007!0!0!' "$data/SAMPLE.sec" || fail "no IRI shares in the database the batch saved"
echo "ok: the installed korvane runs the sample's batch"
