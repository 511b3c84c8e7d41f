#!/usr/bin/env bash
# Installs what is missing, builds Korvane and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cd "$root/build"
# Under an X server of its own (Xvfb): each test chooses its platform, the
# offscreen one, or xcb for the OpenGL views (label opengl), which need a
# window system with OpenGL and fail without a valid context.
xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure --parallel "$(nproc)"
# The readers under the sanitizers and their fuzz targets, a few seconds each.
"$root/scripts/fuzz.sh"
