#!/usr/bin/env bash
# The deduct points of the distress analysis on the sample survey, the whole
# program with no screen: the "PCI/PCR Deduct Pnts" window opened from the
# Distress menu (it loads the sample's tables), every record analysed and
# the database saved; the window closed (the detailed distress file closes
# it; its dialog is cancelled), the analysis run again and saved. The points
# of the first file are the table's, those of the second are 0.
#   pci_deduct_test.sh KORVANE MAKE_SAMPLE CHECK
set -u
korvane=$1
make_sample=$2
check=$3
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  [ -f "$work/stderr" ] && { echo "--- standard error"; cat "$work/stderr"; }
  exit 1
}

. "$(dirname "$0")/script_env.sh"

"$here/sample_copy.sh" "$make_sample" "$work/sample" >/dev/null || fail "sample copy"
[ -d "$work/sample/drive_c" ] && cp -r "$work/sample/drive_c/." "$work/drive_c/"
data="$work/sample/DATA/"

cat >"$work/script.kvs" <<END
PRESS 1
PRESS 7
COMMAND 40096
SNAPSHOT $work/pci_window.png PcicaWClass
COMMAND 40037
PRESS 1
COMMAND 40095
CHECK 1683 0
PRESS 1
COMMAND 102
FILE ${data}WITH.sec
COMMAND 40184
PRESS 2
COMMAND 40037
PRESS 1
COMMAND 40095
CHECK 1683 0
PRESS 1
COMMAND 102
FILE ${data}WITHOUT.sec
QUIT
END
(cd "$work/sample" && KORVANE_SCRIPT="$work/script.kvs" timeout 120 "$korvane" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "korvane exited with $code"
grep -q '^SCRIPT ' "$work/stderr" && fail "script lines that did not fit"
grep -q '^MESSAGE ' "$work/stderr" && fail "a message box"
[ -s "$work/pci_window.png" ] || fail "no picture of the deduct window"
[ -s "${data}WITH.sec" ] && [ -s "${data}WITHOUT.sec" ] || fail "the databases were not saved"
"$check" "${data}WITH.sec" "${data}WITHOUT.sec" "$data" || fail "the deduct points"
echo "ok: the deduct points of the sample while the window was open, none after"
