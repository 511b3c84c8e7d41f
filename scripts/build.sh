#!/usr/bin/env bash
# Configures and builds Korvane into build/ (Ninja, ccache when present).
#   build.sh [TARGET ...]    # the targets named, or everything
# As many compilers at once as the machine has cores, or KORVANE_JOBS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$root/build/build.ninja" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$root/build" --parallel "${KORVANE_JOBS:-$(nproc)}" ${targets[@]+"${targets[@]}"}
