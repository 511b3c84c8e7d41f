#!/usr/bin/env bash
# The progress box of a long job is drawn on the screen while the job works,
# on an X server with a window manager (Xvfb with openbox): Process Sensor
# Raw Files on the sample (IRI LWP, IRI RWP and HRI ticked, as in
# raw_processing.kvs), a job that opens the box anew in each of its steps.
# The run holds the box on the screen
# the first time it has drawn it before a step of the job (HOLDSHOWN, which
# says the box's client rectangle and background colour) and goes on once
# this script has read the X server's screen there (screen_area_check): the
# area must hold more than one colour (the text) and its most common colour
# must be the box's background, not what lay beneath the box (the record
# list). The processing's files are as when no box is looked at.
#   progress_box_drawn_test.sh KORVANE MAKE_SAMPLE SCREEN_AREA_CHECK
set -u
korvane=$1
make_sample=$2
area_check=$3
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

# The part that runs on the X server beside openbox (under_window_manager.sh).
inner() {
  KORVANE_SCRIPT="$work/script.kvs" timeout -k 15 "$run_limit" "$korvane" 2>"$work/stderr" &
  local app=$! status=0
  until grep -q '^SHOWN ID_STATUS ' "$work/stderr" 2>/dev/null; do
    kill -0 $app 2>/dev/null || { echo "korvane ended before its progress box showed"; return 1; }
    read -rt 0.05 <> <(:) || true
  done
  local xy size background x y width height checked most
  read -r _ _ xy size background < <(grep -m1 '^SHOWN ID_STATUS ' "$work/stderr")
  x=${xy%,*} y=${xy#*,} width=${size%x*} height=${size#*x}
  checked=$("$area_check" "$x" "$y" "$width" "$height" "$work/box.png" 2>&1)
  local code=$?
  [ -n "${KV_KEEP_PICTURES:-}" ] && cp "$work/box.png" "$KV_KEEP_PICTURES/progress_box.png" 2>/dev/null
  most=$(sed -n 's/.*the most common \([0-9a-f]*\) at.*/\1/p' <<<"$checked")
  if [ $code -ne 0 ] || [ "$most" != "$background" ]; then
    echo "FAILED: the progress box at $x,$y ${width}x$height is not drawn (background $background): $checked"
    status=1
  else
    echo "the progress box is drawn: $checked"
  fi
  touch "$work/looked"
  wait $app
  code=$?
  [ $code -eq 0 ] || { echo "korvane exited with $code"; status=1; }
  return $status
}
if [ -n "${KV_X_INNER:-}" ]; then
  work=$test_work  # under_window_manager.sh has a folder of its own in $work
  inner
  exit $?
fi

. "$(dirname "$0")/sample_work.sh"
sample_work --fail --tools progressbox --cd --drive-c --platform xcb
command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup.sh)"
rm -f DATA/1/irilwp.001 DATA/1/irirwp.001 DATA/1/hrindx.001 DATA/2/irilwp.002 DATA/2/irirwp.002 DATA/2/hrindx.002 \
  DATA/1/noiri.001 DATA/2/noiri.002
cat >"$work/script.kvs" <<EOF
PRESS 1
PRESS 7
CLICKROW 1
HOLDSHOWN ID_STATUS $work/looked
COMMAND 40097
CHECK 1505 1
CHECK 1512 1
CHECK 1519 1
PRESS 1
IDLE
QUIT
PRESS 7
PRESS 7
EOF

export test_work=$work korvane area_check run_limit KV_X_INNER=1
timeout -k 15 $((run_limit + 120)) "$here/under_window_manager.sh" "$self" "$korvane" "$make_sample" "$area_check" 2>&1 |
  tee "$work/report"
code=${PIPESTATUS[0]}
case $code in
  124 | 137) fail "the run on the X server did not end" ;;
esac
grep -qs '^SCRIPT ' "$work/stderr" && fail "script notes: $(grep '^SCRIPT ' "$work/stderr")"
[ $code -eq 0 ] || fail "the progress box was not drawn"
# What the processing wrote: every window of the sample's two sets.
for f in DATA/1/irilwp.001:54504 DATA/1/irirwp.001:54504 DATA/1/hrindx.001:54504 DATA/2/irilwp.002:49056 \
  DATA/2/irirwp.002:49056 DATA/2/hrindx.002:49056; do
  size=$(stat -c %s "${f%:*}" 2>/dev/null || echo none)
  [ "$size" = "${f#*:}" ] || fail "${f%:*} holds $size bytes, not ${f#*:}"
done
[ "$(wc -l <DATA/Files.err)" = 0 ] || fail "DATA/Files.err: $(head -3 DATA/Files.err)"
echo "ok"
