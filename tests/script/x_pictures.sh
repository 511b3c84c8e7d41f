# Sourced by the tests and scripts that look at korvane's windows on an X
# server (Xvfb): pictures of the screen as the X server holds it. xwd does
# not read every drawn window right: korvane's windows have a colour map of
# their own, so xwd reads all of them through one of them, and where other
# windows lie over that one Xvfb gives black. With
# $area_check set (screen_area_check, built with the tests) the screen is
# read at once, as the monitor would show it; without it each window is read
# by itself and the screen put together from them.

# The client windows from the bottom of the stack to its top.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep -o '0x[0-9a-fA-F]*'; }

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
