#!/usr/bin/env bash
# Takes a picture of every dialog of the road-section database and of the
# shell, with no screen, as the layout test builds them:
# build/screenshots/dialogs/NAME.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" >/dev/null
out="$root/build/screenshots/dialogs"
rm -rf "$out"
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen KORVANE_DIALOG_SHOTS="$out" \
  "$root/build/tests/korvane_tests" --gtest_filter='DialogLayout.*:ButtonPicturesTest.*' >/dev/null 2>&1 || true
ls "$out"/*.png
