# Sourced by the tests that start korvane on an X server of their own, once
# $work is set:
#   x_server_start WIDTH HEIGHT   Xvfb on a free display, DISPLAY exported
#   x_server_stop
# The server picks the display itself and writes its number back
# (-displayfd), so tests side by side never race for a display number, and
# a server that cannot start is reported at once rather than tried again.
# The number is written once the server listens, which is not yet once it
# answers: a client (xdpyinfo) must have been answered before the helper
# returns, so that a window manager or a program started next finds it.
# The server keeps running as it is when its last client leaves (-noreset):
# an X server otherwise starts afresh then, and refuses the client that
# comes next (the window manager, after the helper's own client) while it
# does.
x_server_start() {
  : >"$work/x_display"
  Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp -noreset 3>"$work/x_display" >"$work/x_server.log" 2>&1 &
  x_server_pid=$!
  # The number is written, newline last, once the server listens.
  local limit=$((SECONDS + 120))
  until [ -s "$work/x_display" ] && [ -z "$(tail -c 1 "$work/x_display")" ]; do
    if ! kill -0 "$x_server_pid" 2>/dev/null || [ $SECONDS -ge $limit ]; then
      echo "the X server did not start:"; cat "$work/x_server.log"
      x_server_stop
      return 1
    fi
    read -rt 0.05 <> <(:) || true
  done
  export DISPLAY=":$(cat "$work/x_display")"
  unset XAUTHORITY
  command -v xdpyinfo >/dev/null || { echo "the X server cannot be asked: xdpyinfo is not installed (scripts/setup.sh)"; x_server_stop; return 1; }
  until xdpyinfo >"$work/x_answer" 2>&1; do
    if ! kill -0 "$x_server_pid" 2>/dev/null || [ $SECONDS -ge $limit ]; then
      echo "the X server on $DISPLAY does not answer a client: $(cat "$work/x_answer")"; cat "$work/x_server.log"
      x_server_stop
      return 1
    fi
    read -rt 0.05 <> <(:) || true
  done
}

x_server_stop() {
  [ -n "${x_server_pid:-}" ] || return 0
  kill "$x_server_pid" 2>/dev/null
  wait "$x_server_pid" 2>/dev/null
  x_server_pid=""
}
