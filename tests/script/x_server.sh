# Sourced by the tests that start korvane on an X server of their own, once
# $work is set:
#   x_server_start WIDTH HEIGHT   Xvfb on a free display, DISPLAY exported
#   x_server_stop
# Each server takes a display number of its own at random from a wide
# range; one whose number is taken is started again on another. It is the
# test's once its lock file names it and it has answered a client
# (xdpyinfo), so that a window manager or a program started next finds it.
x_server_start() {
  local limit=$((SECONDS + ${KV_X_SERVER_LIMIT:-120})) n
  command -v xdpyinfo >/dev/null || { echo "the X server cannot be asked: xdpyinfo is not installed (scripts/setup.sh)"; return 1; }
  while :; do
    # A display number of its own, drawn from a wide range: a number another
    # test's server has just given up is not taken again at once, as the
    # lowest free one would be while that server is still removing its socket.
    n=$((1000 + (RANDOM * 32768 + RANDOM) % 50000))
    Xvfb ":$n" -screen 0 "$1x$2x24" -nolisten tcp >"$work/x_server.log" 2>&1 &
    x_server_pid=$!
    export DISPLAY=":$n"
    unset XAUTHORITY
    # Ours once it answers a client and its lock names it.
    until xdpyinfo >"$work/x_answer" 2>&1 && [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$x_server_pid" ]; do
      kill -0 "$x_server_pid" 2>/dev/null || break
      if [ $SECONDS -ge $limit ]; then
        echo "the X server on $DISPLAY does not answer a client: $(cat "$work/x_answer" 2>/dev/null)"; cat "$work/x_server.log"
        x_server_stop
        return 1
      fi
      read -rt 0.05 <> <(:) || true
    done
    kill -0 "$x_server_pid" 2>/dev/null && return 0
    # The number was taken (or the server could not start): another one.
    wait "$x_server_pid" 2>/dev/null
    x_server_pid=""
    if [ $SECONDS -ge $limit ]; then
      echo "the X server did not start:"; cat "$work/x_server.log"
      return 1
    fi
  done
}

x_server_stop() {
  [ -n "${x_server_pid:-}" ] || return 0
  kill "$x_server_pid" 2>/dev/null
  wait "$x_server_pid" 2>/dev/null
  x_server_pid=""
}
