#!/usr/bin/env bash
# Makes the pictures of the user's guide (docs/guide/index.html) from the
# sample survey: Korvane runs under Xvfb with a window manager (openbox, a
# 1600 x 1000 screen) and opens what a review uses, the image window, its
# control panel, the position panel, the sensor graph and the map with the
# records mapped; each window is saved once it is drawn, and the whole
# screen too (tests/script/x_pictures.sh). The pictures go beside the guide in the build folder,
# build/share/korvane/guide/, which `cmake --install` installs with the
# program. The last lines name every picture made.
#   guide_screenshots.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
self="$root/scripts/$(basename "$0")"

# Under the X server: openbox, then korvane, and the picture of the screen
# once the run says that every window is drawn.
if [ -n "${KV_GUIDE_INNER:-}" ]; then
  openbox >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; read -rt 0.05 <> <(:) || true; done
  KORVANE_SCRIPT="$work/guide.kvs" timeout 600 "$root/build/app/korvane" 2>"$work/stderr" &
  app=$!
  until grep -q '^STATE drawn|' "$work/stderr" 2>/dev/null; do
    kill -0 $app 2>/dev/null || { echo "korvane ended early"; cat "$work/stderr"; kill $wm; exit 1; }
    read -rt 0.1 <> <(:) || true
  done
  . "$root/tests/script/x_pictures.sh"
  screen_picture "$out/review.png" 1600 1000
  touch "$work/screen.done"
  wait $app || true
  kill $wm 2>/dev/null || true
  exit 0
fi

command -v openbox >/dev/null || { echo "openbox is not installed (scripts/setup.sh)"; exit 1; }
"$root/scripts/build.sh" korvane make_sample >/dev/null
# The picture of the screen read from the X server at once (xwd reads some
# drawn windows back black); the checker is built with the tests.
area_check="$root/build/tests/screen_area_check"
"$root/scripts/build.sh" screen_area_check >/dev/null 2>&1 || area_check=""
out="$root/build/share/korvane/guide"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/build/tools/make_sample" "$work/sample" >/dev/null
mkdir -p "$work/run" "$work/drive_c"
chmod 700 "$work/run"
cat >"$work/guide.kvs" <<SCRIPT
PRESS 1
PRESS 7
CLICKROW 4
WAITPAINT
SNAPSHOT $out/main_window.png
COMMAND 40003
COMMAND 190
COMMAND 40100
CHECK 1513 1
CHECK 1515 1
PRESS 1
COMMAND 40146
COMMAND 40037
PRESS 1
COMMAND 40308
IDLE
MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208
MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208
MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208
MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208
CLICKROW 4
IDLE
WAITPAINT
SNAPSHOT $out/image_window.png ZEL319WClass
SNAPSHOT $out/control_panel.png DIGITIZE_CONTROL
SNAPSHOT $out/position_panel.png DisplayVideoTC
SNAPSHOT $out/sensor_graph.png GraphWClass
SNAPSHOT $out/map_window.png MapWClass
STATE drawn
WAITFILE $work/screen.done
QUIT
PRESS 7
PRESS 7
PRESS 7
SCRIPT
cd "$work/sample"
export work out area_check KV_GUIDE_INNER=1 QT_QPA_PLATFORM=xcb TEMP="$work" XDG_RUNTIME_DIR="$work/run" KORVANE_DRIVES="C=$work/drive_c"
xvfb-run -a -s "-screen 0 1600x1000x24" "$self"
for f in main_window image_window control_panel position_panel sensor_graph map_window review; do
  [ -s "$out/$f.png" ] || { echo "no picture $f.png"; exit 1; }
  echo "$out/$f.png"
done
