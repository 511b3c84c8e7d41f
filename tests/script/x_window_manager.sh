# Sourced by the tests that drive korvane's windows with the pointer or the
# keyboard on an X server with a window manager (under_window_manager.sh),
# after x_pictures.sh (which finds the clients by title, client TITLE);
# wait_for reads $app, the process id of the korvane run:
#   active         the active window
#   wait_for TEST  waits until the shell test TEST holds (fails when korvane ended)
#   wm_settled     waits until the window manager has handled every request
#                  sent to it so far (a window's asking to be made active
#                  among them): it handles them in order, and the number of
#                  desktops asked for last is then set
active() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -o '0x[0-9a-fA-F]*' | head -1; }
wait_for() {
  until eval "$1"; do
    kill -0 "$app" 2>/dev/null || { echo "FAILED: korvane ended while waiting for: $1"; return 1; }
    read -rt 0.05 <> <(:) || true
  done
}
desktops=4
wm_settled() {
  desktops=$((desktops == 4 ? 5 : 4))
  xdotool set_num_desktops $desktops
  wait_for "xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null | grep -q '= $desktops\$'"
}
