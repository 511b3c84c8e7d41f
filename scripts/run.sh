#!/usr/bin/env bash
# Installs what is missing, builds Korvane, writes the sample survey and
# starts the program on it. Without a display it runs under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
sample="$root/build/sample"
"$root/build/tools/make_sample" "$sample"
cd "$sample"
export TEMP=${TEMP:-${TMPDIR:-/tmp}}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" = "" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$root/build/app/korvane" "$@"
fi
exec "$root/build/app/korvane" "$@"
