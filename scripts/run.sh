#!/usr/bin/env bash
# Installs what is missing, builds Korvane and starts the program on the
# sample survey in build/sample/. The sample is written only when there is
# none, so what was saved in it stays from one start to the next;
# `run.sh --new-sample` writes it anew. Drive C ("c:\") is the sample's own
# drive_c folder. Without a display it runs under Xvfb. Other arguments go
# to korvane.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
new=0
args=()
for a in "$@"; do
  if [ "$a" = "--new-sample" ]; then new=1; else args+=("$a"); fi
done
"$root/scripts/setup.sh"
# Only what it starts: the program, its location client and the sample maker.
"$root/scripts/build.sh" korvane korvane_locate make_sample
. "$root/scripts/sample_env.sh"
sample="$root/build/sample"
prepare_sample "$root/build/tools/make_sample" "$sample" "$new"
cd "$sample"
export TEMP=${TEMP:-${TMPDIR:-/tmp}}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" = "" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$root/build/app/korvane" ${args[@]+"${args[@]}"}
fi
exec "$root/build/app/korvane" ${args[@]+"${args[@]}"}
