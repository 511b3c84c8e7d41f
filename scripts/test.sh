#!/usr/bin/env bash
# Installs what is missing, builds Korvane and runs every test. At its end
# it prints how long each stage took and the ten slowest tests; its exit
# status is that of the first stage that failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
times=$(mktemp -d)
stages=()

# timed NAME COMMAND...: one stage, its time kept for the closing note.
timed() {
  local name=$1 from=$SECONDS status=0
  shift
  "$@" || status=$?
  stages+=("$name $((SECONDS - from))")
  return $status
}

# The closing note, also after a failed stage: the stage times and the
# slowest tests of the ctest runs that ran (from their result lines).
closing_note() {
  local status=$? line
  echo
  echo "Stage times (seconds):"
  for line in "${stages[@]+"${stages[@]}"}"; do printf '  %-6s %6d\n' ${line}; done
  if compgen -G "$times/*.log" >/dev/null; then
    echo "The ten slowest tests (seconds):"
    "$root/scripts/slowest_tests.sh" "$times"/*.log
  fi
  rm -rf "$times"
  return $status
}
trap closing_note EXIT

timed setup "$root/scripts/setup.sh"
timed build "$root/scripts/build.sh"
# Every source file compiles on its own, outside its unity batch (syntax
# only, on every core; a file unchanged since it last passed, headers and
# all, is passed over).
timed alone "$root/scripts/compile_alone.sh"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cd "$root/build"
# Under an X server of its own (Xvfb): each test chooses its platform, the
# offscreen one, or xcb for the OpenGL views (label opengl), which need a
# window system with OpenGL and fail without a valid context.
timed tests bash -o pipefail -c 'xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure --parallel "$(nproc)" | tee "$0"' \
  "$times/tests.log"
# The readers under the sanitizers and their fuzz targets, a few seconds each.
timed fuzz bash -o pipefail -c '"$1" | tee "$0"' "$times/fuzz.log" "$root/scripts/fuzz.sh"
