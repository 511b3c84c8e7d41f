#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1600 x 1000) with a window
# manager (openbox), on the Qt platform xcb, and answers its exit status.
#   under_window_manager.sh COMMAND [ARGUMENT ...]
set -u
command -v openbox >/dev/null || { echo "FAILED: openbox is not installed (scripts/setup.sh)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/x_server.sh"
x_server_start 1600 1000 || { echo "FAILED: no X server"; exit 1; }
openbox >"$work/openbox.log" 2>&1 &
wm=$!
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  kill -0 $wm 2>/dev/null || { echo "FAILED: no window manager on $DISPLAY: $(cat "$work/openbox.log")"; x_server_stop; exit 1; }
  read -rt 0.05 <> <(:) || true
done
QT_QPA_PLATFORM=xcb "$@"
code=$?
kill $wm 2>/dev/null
wait $wm 2>/dev/null
x_server_stop
exit $code
