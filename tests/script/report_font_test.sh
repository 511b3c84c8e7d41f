#!/usr/bin/env bash
# The font the reports print in is DejaVu Sans Mono whatever the font
# system's rules: where fontconfig does not give that family, korvane loads
# the file that fonts-dejavu-core installs, and nothing is said; where that
# file is not there either (hidden here in a mount namespace of the test's
# own), standard error says so at start, the first print of the session
# says so in a box, once, and the reports print in a fixed-pitch font for
# Latin text, never a symbol font.
#   report_font_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2

work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  [ -f "$work/stderr" ] && { echo "--- stderr"; cat "$work/stderr"; }
  exit 1
}
. "$(dirname "$0")/script_env.sh"
here=$(cd "$(dirname "$0")" && pwd)
font_file=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
told='korvane: the font "DejaVu Sans Mono" is not installed (Debian package fonts-dejavu-core): printed reports take another font and may give other pages'
printf 'PRESS 7\nQUIT\n' >"$work/quit.kvs"
# Two prints of the sensor report of the first record into PDF files.
{
  printf 'PRESS 1\nPRESS 7\nCLICKROW 0\n'
  for n in 1 2; do
    printf 'COMMAND 40107\nCHECK 1523 0\nCHECK 1524 0\nCHECK 1529 0\nCHECK 1530 0\nCHECK 1989 1\nSET 1561 20\nPRESS 1\n'
    printf 'SET 1066 ,\nCHECK 1299 1\nPRESS 1\nSET 1295 Gyro report\nCHECK 1296 1\nPRESS 1\nPRINTER %s\nIDLE\n' "$work/report$n.pdf"
  done
  printf 'QUIT\n'
} >"$work/print.kvs"

start() {  # SCRIPT [PREFIX ...]: a start of korvane on a fresh copy of the sample
  local script=$1
  shift
  rm -rf "$work"/report*.pdf "$work/sample" "$work/drive_c"
  "$here/sample_copy.sh" "$make_sample" "$work/sample" || fail "sample copy"
  # The sample's own drive C files: start-up offers its database.
  cp -r "$work/sample/drive_c" "$work/drive_c"
  (cd "$work/sample" && "$@" env KORVANE_SCRIPT="$script" XDG_CACHE_HOME="$work/cache" timeout "$run_limit" "$korvane" 2>"$work/stderr") ||
    fail "korvane exited with $?"
}
fonts_of() { pdffonts "$1" 2>/dev/null | awk 'NR > 2 { print $1 }' | sed 's/^[A-Z]*+//' | sort -u | tr '\n' ' '; }

# 1. The font system gives the family: nothing said.
start "$work/quit.kvs"
grep -q 'font' "$work/stderr" && fail "a machine with the report font is told of fonts"

# 2. A font system without DejaVu (only the URW fonts; then the URW fonts
#    and Liberation, which stands in for it): the file is loaded, nothing
#    is said, the report prints in DejaVu Sans Mono.
[ -f "$font_file" ] || fail "no $font_file (scripts/setup.sh installs fonts-dejavu-core)"
for conf in no_report_font.conf no_dejavu_fonts.conf; do
  FONTCONFIG_FILE="$here/$conf" start "$work/print.kvs"
  grep -q 'font' "$work/stderr" && fail "$conf: told of fonts though the font's file is there"
  [ "$(fonts_of "$work/report1.pdf")" = "DejaVuSansMono " ] || fail "$conf: the report prints in $(fonts_of "$work/report1.pdf")"
done

# 3. Neither the font system nor the file: korvane in a mount namespace
#    where the file's folder is empty.
if ! unshare -m true 2>/dev/null; then
  echo "ok: the report font is loaded from its file (not checked without the file: no mount namespace here, as $(id -un))"
  exit 0
fi
mkdir "$work/empty"
hidden() { unshare -m sh -c 'mount --bind "$0" /usr/share/fonts/truetype/dejavu && exec "$@"' "$work/empty" "$@"; }
for conf in no_report_font.conf no_dejavu_fonts.conf; do
  FONTCONFIG_FILE="$here/$conf" start "$work/print.kvs" hidden
  grep -qxF "$told" "$work/stderr" || fail "$conf without the font's file: not told at start"
  boxes=$(grep -c '^MESSAGE Printing|The font "DejaVu Sans Mono" is not installed (Debian package fonts-dejavu-core): printed reports take the font "[^"]*" instead and may give other pages.$' "$work/stderr")
  [ "$boxes" = 1 ] || fail "$conf without the font's file: $boxes boxes over two prints, not one at the first"
  [ -s "$work/report2.pdf" ] || fail "$conf without the font's file: the second print made no PDF"
  used=$(fonts_of "$work/report1.pdf")
  case "$used" in
    *Dingbats* | *D050000L* | *Symbol* | *S050000L* | "") fail "$conf without the font's file: the report prints in '$used'" ;;
    *Mono* | *Courier*) ;;
    *) fail "$conf without the font's file: the report prints in '$used', no fixed-pitch font" ;;
  esac
  echo "$conf without the font's file: the report prints in $used"
done
echo "ok: the report font is DejaVu Sans Mono wherever its file is, and said to be another in a box where it is not"
