#!/usr/bin/env bash
# Installs what is missing, builds Korvane and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)"
# The readers under the sanitizers and their fuzz targets, a few seconds each.
"$root/scripts/fuzz.sh"
