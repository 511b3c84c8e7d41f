# Sourced by the tests and scripts that look at korvane's windows on an X
# server (Xvfb): pictures of the windows as the X server holds them. A
# picture of the root window does not show every window's pixels (on Xvfb
# the regions of some windows read back black), so each window is read by
# itself and the screen is put together from them.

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
