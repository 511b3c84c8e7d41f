#!/usr/bin/env bash
# Takes a picture of the line scan with the crack results over it, with no
# screen: a crack detection run over the sample's first record, then the
# record's first strip with its crack pixels and crack class boxes, into
# build/screenshots/linescan_cracks.png (the one line this script prints).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/build/tools/make_sample" "$work/sample"
mkdir -p "$root/build/screenshots" "$work/run"
chmod 700 "$work/run"
cat >"$work/shot.kvs" <<SCRIPT
PRESS 1
PRESS 7
COMMAND 40003
MODELESS DIGITIZE_CONTROL PRESS 1965
CLICKROW 0
COMMAND 40333
CHECK 3111 1
PRESS 1
COMMAND 40332
CHECK 3102 1
SET 3104 00:01:00:00
SET 3105 2
PRESS 1
PRESS 1
IDLE
KEY LineScanWClass RIGHT
KEY LineScanWClass RIGHT
SNAPSHOT $root/build/screenshots/linescan_cracks.png LineScanWClass
QUIT
SCRIPT
cd "$work/sample"
QT_QPA_PLATFORM=offscreen TEMP="$work" XDG_RUNTIME_DIR="$work/run" KORVANE_DRIVES="C=$work" \
  KORVANE_SCRIPT="$work/shot.kvs" timeout 300 "$root/build/app/korvane" 2>/dev/null
echo "$root/build/screenshots/linescan_cracks.png"
