#!/usr/bin/env bash
# Configures and builds Korvane into build/ (Ninja, ccache when present).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$root/build/build.ninja" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# At most KORVANE_JOBS (4) compilers at once, so that a shared machine keeps
# room for the tests and for others.
cmake --build "$root/build" --parallel "${KORVANE_JOBS:-4}"
