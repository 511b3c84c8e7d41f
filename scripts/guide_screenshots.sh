#!/usr/bin/env bash
# Makes the pictures of the user's guide (docs/guide/*.html) from the sample
# survey, into docs/guide/ where they are kept with the pages (the build
# copies them beside the program, `cmake --install` installs them). Korvane
# runs under Xvfb with a window manager (openbox, a 1600 x 1000 screen) and
# opens what a review uses, the image window, its control panel, the
# position panel, the line scan, the sensor graph and the map with the
# records mapped, each at the place the sample keeps for it;
# each window is saved once it is drawn, and the whole screen too
# (tests/script/x_pictures.sh, netpbm). A second run, with no screen, takes
# the windows and dialogs of the other tasks (distress rating, the sign
# inventory, the raw processing, the sensor report) and prints a page of
# the report (pdftoppm). Everything it needs comes with scripts/setup.sh.
# The last lines name every picture made.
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
out="$root/docs/guide"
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
MODELESS DIGITIZE_CONTROL PRESS 1965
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
# The other tasks' windows, each from the sample as it ships.
rm -rf "$work/sample" "$work/drive_c" && "$root/build/tools/make_sample" "$work/sample" >/dev/null
mkdir -p "$work/drive_c"
cat >"$work/tasks.kvs" <<SCRIPT
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 1
COMMAND 40028
MOUSE ZEL319WClass DOWN 482 250 RIGHT
MOUSE ZEL319WClass UP 612 250 RIGHT
SET 1252 12
PRESS 1
MOUSE ZEL319WClass DOWN 481 140 RIGHT
MOUSE ZEL319WClass UP 532 140 RIGHT
SET 1252 12
PRESS 1
SET 1252 guide lane
PRESS 1
MOUSE ZEL319WClass DOWN 482 250 RIGHT
MOUSE ZEL319WClass MOVE 547 250
WAITPAINT
SNAPSHOT $out/width_calibration.png ZEL319WClass
MOUSE ZEL319WClass UP 547 250 RIGHT
COMMAND 40252
COMMAND 40047
SET 2354 9
PRESS 1
IDLE
SNAPSHOT $out/distress_input.png ID_DISTR_INPUT
SNAPSHOT $out/distress_database.png DistrWClass
COMMAND 40009
COMMAND 40012
IDLE
SNAPSHOT $out/sign_panel.png ID_SIGNS_INPUT1
SNAPSHOT $out/signs_database.png SignsWClass
COMMAND 40097
SNAPSHOT $out/raw_processing.png ID_SENSOR_RAW
PRESS 2
CLICKROW 0
CLICKROW 3 SHIFT
COMMAND 40107
SNAPSHOT $out/sensor_report.png ID_SENSOR_REPORTS
PRESS 1
CHECK 1299 1
PRESS 1
SET 1295 Sample report
CHECK 1296 1
PRESS 1
PRINTER $work/report.pdf
IDLE
QUIT
PRESS 7
PRESS 7
PRESS 7
SCRIPT
(cd "$work/sample" && QT_QPA_PLATFORM=offscreen KORVANE_SCRIPT="$work/tasks.kvs" timeout 600 "$root/build/app/korvane" 2>"$work/tasks.err") ||
  { cat "$work/tasks.err"; exit 1; }
pdftoppm -png -r 50 -f 1 -l 1 -singlefile "$work/report.pdf" "$out/report_page"
for f in main_window image_window control_panel position_panel sensor_graph map_window review \
         width_calibration distress_input distress_database sign_panel signs_database raw_processing sensor_report report_page; do
  [ -s "$out/$f.png" ] || { echo "no picture $f.png"; exit 1; }
  echo "$out/$f.png"
done
