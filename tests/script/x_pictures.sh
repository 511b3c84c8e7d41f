# Sourced by the tests and scripts that look at korvane's windows on an X
# server (Xvfb): the clients (by title, their place in the stack, their
# state) and pictures of the screen as the X server holds it. xwd does
# not read every drawn window right: korvane's windows have a colour map of
# their own, so xwd reads all of them through one of them, and where other
# windows lie over that one Xvfb gives black. With
# $area_check set (screen_area_check, built with the tests) the screen is
# read at once, as the monitor would show it; without it each window is read
# by itself and the screen put together from them.

# The client windows from the bottom of the stack to its top.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep -o '0x[0-9a-fA-F]*'; }

# The X client of a top-level window of korvane whose title begins so.
client() {
  local w
  for w in $(stacking); do
    xprop -id "$w" WM_NAME 2>/dev/null | grep -qF "= \"$1" && { echo "$w"; return 0; }
  done
  return 1
}
# The same once the window manager manages it (a window shown again, the
# palettes, the pagers, is out of the client list for a while), while the
# program ($app) runs.
client_soon() {
  until client "$1"; do
    kill -0 "$app" 2>/dev/null || return 1
    read -rt 0.1 <> <(:) || true
  done
}
# The position of a client in the stacking order, 0 the bottom.
level() {
  local i=0 w
  for w in $(stacking); do
    [ "$w" = "$1" ] && { echo $i; return; }
    i=$((i + 1))
  done
  echo -1
}
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }

# window_rect WIN: "x y width height viewable" (viewable 1 or 0).
window_rect() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null)
  printf '%s %s %s %s %s\n' "$(sed -n 's/.*Absolute upper-left X: *\(-*[0-9]*\).*/\1/p' <<<"$info")" \
    "$(sed -n 's/.*Absolute upper-left Y: *\(-*[0-9]*\).*/\1/p' <<<"$info")" \
    "$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$info")" "$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$info")" \
    "$(grep -q 'Map State: IsViewable' <<<"$info" && echo 1 || echo 0)"
}

# screen_picture OUT.png WIDTH HEIGHT: the screen as the viewable client
# windows show it, pasted from the bottom of the stack to its top.
screen_picture() {
  local out=$1 canvas x y w viewable
  if [ -n "${area_check:-}" ]; then
    "$area_check" 0 0 "$2" "$3" "$out" >/dev/null
    [ $? -le 1 ] && return 0
  fi
  canvas=$(mktemp)
  ppmmake black "$2" "$3" >"$canvas"
  for w in $(stacking); do
    read -r x y _ _ viewable < <(window_rect "$w")
    [ "$viewable" = 1 ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] || continue
    xwd -id "$w" -silent 2>/dev/null | xwdtopnm 2>/dev/null | pnmpaste - "$x" "$y" "$canvas" >"$canvas.new" 2>/dev/null &&
      mv "$canvas.new" "$canvas"
  done
  pnmtopng <"$canvas" >"$out"
  rm -f "$canvas" "$canvas.new"
}
