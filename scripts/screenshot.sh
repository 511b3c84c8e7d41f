#!/usr/bin/env bash
# Takes pictures of the program's windows on the sample survey, with no
# screen, into build/screenshots/: the main window, the digital image
# window, the graphs, the GPS map with its records and shape layers, the
# profile comparison of the sample's certification runs and what each later
# window adds. The last lines of this script name every picture it saves.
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
COMMAND 101
FILE $work/sample/DATA/CERT.sec
PRESS 7
IDLE
COMMAND 40361
CHECK 2340 1
PRESS 1
SET 2341 50
SET 2342 750
SET 2343 528
SET 2344 CERT
SET 2345 $work/sample/DATA/CERTREF.PRO
SET 2589 KVS1
PRESS 1
IDLE
MODELESS ID_GRAPH_TXDOT PRESS 2345
MODELESS ID_GRAPH_TXDOT PRESS 2346
MODELESS ID_GRAPH_TXDOT PRESS 2347
MODELESS ID_GRAPH_TXDOT PRESS 2348
MODELESS ID_GRAPH_TXDOT PRESS 2365
SNAPSHOT $root/build/screenshots/cert_comparison.png TXGraphWClass
COMMAND 101
FILE $work/sample/DATA/SAMPLE.sec
PRESS 7
IDLE
CLICKROW 2
CLICKROW 5 SHIFT
SNAPSHOT $root/build/screenshots/main_window.png
COMMAND 40003
CLICKROW 1
SNAPSHOT $root/build/screenshots/image_window.png ZEL319WClass
COMMAND 40064
SNAPSHOT $root/build/screenshots/samples_window.png SamplWClass
COMMAND 40100
CHECK 1513 1
CHECK 1515 1
CHECK 1990 1
SET 1560 100
PRESS 1
SNAPSHOT $root/build/screenshots/sensor_graph.png GraphWClass
COMMAND 40162
SNAPSHOT $root/build/screenshots/gyro_graph.png GraphGyroWClass
COMMAND 40255
PRESS 1
SNAPSHOT $root/build/screenshots/transverse_profile.png INOGraphWClass
CLICKROW 2
COMMAND 40283
COMMAND 40322
COMMAND 40328
MODELESS DIGITIZE_CONTROL SET 2203 330
MODELESS DIGITIZE_CONTROL PRESS 1029
SNAPSHOT $root/build/screenshots/vertical_clearance.png VerticalClearanceWClass
SNAPSHOT $root/build/screenshots/dropoff.png DropoffWClass
SNAPSHOT $root/build/screenshots/macrotexture.png MacrotextureWClass
COMMAND 40146
MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208
MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208
MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208
MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208
COMMAND 190
CLICKROW 8
MOUSE MapWClass MOVE 200 150
SNAPSHOT $root/build/screenshots/map_window.png MapWClass
CLICKROW 0
COMMAND 40218
SNAPSHOT $root/build/screenshots/noiri_window.png NoiriWClass
COMMAND 40012
MOUSE SignsWClass CLICK 60 40
SNAPSHOT $root/build/screenshots/signs_window.png SignsWClass
COMMAND 40155 SignsWClass
SET 1741 40
SNAPSHOT $root/build/screenshots/sign_editor.png ID_SIGNS_EDITMISS
SNAPSHOT $root/build/screenshots/sign_code_list.png ID_SIGNS_DEF_LIST3
PRESS 2
COMMAND 40009
MODELESS ID_SIGNS_INPUT1 PRESS 1078
SNAPSHOT $root/build/screenshots/sign_entry.png ID_SIGNS_EDIT
MODELESS ID_SIGNS_EDIT PRESS 2
SNAPSHOT $root/build/screenshots/sign_input_panel.png ID_SIGNS_INPUT1
COMMAND 40011
SNAPSHOT $root/build/screenshots/sign_attributes.png ID_SIGNS_ATTRIBUTES
COMMAND 40312
COLOR 0 160 0
COMMAND 40250
COLOR 200 100 0
COMMAND 40249
CLICKROW 2
CLICKROW 27 SHIFT
COMMAND 40308
IDLE
MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208
MODELESS ID_GPS_GRAPHICAL_MENU PRESS 2208
SNAPSHOT $root/build/screenshots/map_records.png MapWClass
COMMAND 40310
COLOR 0 90 200
COMMAND 40307
FILE $work/sample/DATA/boundary.shp
COMMAND 40310
COLOR 150 0 150
COMMAND 40307
FILE $work/sample/DATA/roads.shp
SNAPSHOT $root/build/screenshots/shape_layers.png MapWClass
SNAPSHOT $root/build/screenshots/shape_layer_list.png GPS_SHAPE_FILES
COMMAND 40300
FILE $work/sample/DATA/VAN_POINTS.pnt
COMMAND 40314
MODELESS GPS_LIST_POINTS SELECT 2485 3
SNAPSHOT $root/build/screenshots/gps_points_list.png GPS_LIST_POINTS
COMMAND 40343
FILE $work/sample/DATA/HCURVES.TXT
COMMAND 40344
FILE $work/sample/DATA/VCURVES.TXT
SNAPSHOT $root/build/screenshots/map_overlays.png MapWClass
COMMAND 40096
SNAPSHOT $root/build/screenshots/pci_deduct.png PcicaWClass
COMMAND 40198
SNAPSHOT $root/build/screenshots/function_keys_window.png FukeyWClass
COMMAND 40192
SNAPSHOT $root/build/screenshots/rater.png ID_DISTR_INPUT_RATER
MODELESS ID_DISTR_INPUT_RATER PRESS 2876
PRESS 2951
PRESS 7
SNAPSHOT $root/build/screenshots/report_preview.png PreviewWClass
QUIT
PRESS 7
PRESS 7
SCRIPT
cd "$work/sample"
QT_QPA_PLATFORM=offscreen TEMP="$work" XDG_RUNTIME_DIR="$work/run" KORVANE_DRIVES="C=$work" \
  KORVANE_SCRIPT="$work/shot.kvs" timeout 120 "$root/build/app/korvane" 2>/dev/null
# The OpenGL views need a window system with OpenGL: under Xvfb on xcb, the
# 3D transverse grayscale graph opened in the program on the record of 300
# profiles, then the 360-degree view and the 3D pavement camera picture of
# the sample (switched off in this edition) drawn by the OpenGL tests.
cat >"$work/gl.kvs" <<SCRIPT
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 9
COMMAND 40278
SNAPSHOT $root/build/screenshots/grayscale_graph.png 3DINOGraphWClass
QUIT
PRESS 7
SCRIPT
rm -rf "$work/sample" && "$root/build/tools/make_sample" "$work/sample"
cd "$work/sample"
QT_QPA_PLATFORM=xcb TEMP="$work" XDG_RUNTIME_DIR="$work/run" KORVANE_DRIVES="C=$work" KORVANE_SCRIPT="$work/gl.kvs" \
  timeout 120 xvfb-run -a -s "-screen 0 1600x1000x24" "$root/build/app/korvane" 2>/dev/null
mkdir -p "$work/gl"
KORVANE_SHOT_DIR="$work/gl" QT_QPA_PLATFORM=xcb timeout 300 xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$root/build/tests/korvane_gl_tests" --gtest_filter=OpenGLViews.SamplePanoramasAndHeightImages >/dev/null
cp "$work/gl/view360.png" "$root/build/screenshots/view360.png"
cp "$work/gl/camera3d.png" "$root/build/screenshots/camera3d.png"
echo "$root/build/screenshots/main_window.png"
echo "$root/build/screenshots/image_window.png"
echo "$root/build/screenshots/sensor_graph.png"
echo "$root/build/screenshots/gyro_graph.png"
echo "$root/build/screenshots/transverse_profile.png"
echo "$root/build/screenshots/vertical_clearance.png"
echo "$root/build/screenshots/dropoff.png"
echo "$root/build/screenshots/macrotexture.png"
echo "$root/build/screenshots/map_window.png"
echo "$root/build/screenshots/samples_window.png"
echo "$root/build/screenshots/noiri_window.png"
echo "$root/build/screenshots/signs_window.png"
echo "$root/build/screenshots/sign_editor.png"
echo "$root/build/screenshots/sign_code_list.png"
echo "$root/build/screenshots/sign_input_panel.png"
echo "$root/build/screenshots/sign_entry.png"
echo "$root/build/screenshots/sign_attributes.png"
echo "$root/build/screenshots/rater.png"
echo "$root/build/screenshots/map_records.png"
echo "$root/build/screenshots/shape_layers.png"
echo "$root/build/screenshots/shape_layer_list.png"
echo "$root/build/screenshots/gps_points_list.png"
echo "$root/build/screenshots/map_overlays.png"
echo "$root/build/screenshots/function_keys_window.png"
echo "$root/build/screenshots/report_preview.png"
echo "$root/build/screenshots/pci_deduct.png"
echo "$root/build/screenshots/grayscale_graph.png"
echo "$root/build/screenshots/view360.png"
echo "$root/build/screenshots/camera3d.png"
echo "$root/build/screenshots/cert_comparison.png"
