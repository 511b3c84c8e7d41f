#!/usr/bin/env bash
# The tests' X server helper (x_server.sh) returns only once the server
# answers a client. Here the server writes its display number long before
# it answers: a stand-in Xvfb gives a free number at once and starts the
# real server on it only once a client has asked for the display. A helper
# that trusted the number alone would return while nothing answers, and the
# client started next (xdpyinfo here, a window manager in the tests) would
# find no display; a server that never answers is reported with the reason.
# Nor does the server start afresh once the helper's client has left.
set -u
work=$(mktemp -d)
trap 'x_server_stop; rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; for f in "$work"/x_server.log "$work"/asked; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }
real_xvfb=$(command -v Xvfb) || fail "Xvfb is not installed (scripts/setup.sh)"
real_xdpyinfo=$(command -v xdpyinfo) || fail "xdpyinfo is not installed (scripts/setup.sh)"
mkdir "$work/bin"
# A display number that no server holds.
n=$((600 + $$ % 300))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
export work n real_xvfb
cat >"$work/bin/Xvfb" <<'END'
#!/usr/bin/env bash
# Tells its number at once; the real server starts on it, with the
# helper's options but -displayfd, once a client asked.
echo "$n" >&3
exec 3>&-
[ -n "${NEVER_ANSWER:-}" ] && exit 0
until [ -e "$work/asked" ]; do read -rt 0.05 <> <(:) || true; done
args=()
while [ $# -gt 0 ]; do
  case $1 in -displayfd) shift 2 ;; *) args+=("$1"); shift ;; esac
done
exec "$real_xvfb" ":$n" "${args[@]}"
END
cat >"$work/bin/xdpyinfo" <<END
#!/bin/sh
echo asked >>"$work/asked"
exec "$real_xdpyinfo" "\$@"
END
chmod +x "$work/bin/Xvfb" "$work/bin/xdpyinfo"
PATH="$work/bin:$PATH"
. "$(dirname "$0")/x_server.sh"

x_server_start 320 200 || fail "the helper found no X server"
[ "$DISPLAY" = ":$n" ] || fail "the helper took display $DISPLAY, not the server's :$n"
"$real_xdpyinfo" >"$work/answer" 2>&1 || fail "the helper returned while $DISPLAY does not answer: $(cat "$work/answer")"
grep -q ' dimensions: *320x200 pixels' "$work/answer" || fail "the server on $DISPLAY is not the helper's: $(grep dimensions "$work/answer")"
# The server does not start afresh when its last client leaves (which would
# refuse the client that comes next while it does, a window manager
# started after the helper's own check among them): a property put on its
# root window by a client that then leaves is still there.
xprop -root -f KV_KEPT 8s -set KV_KEPT yes || fail "no property could be put on $DISPLAY's root window"
xprop -root KV_KEPT | grep -q '"yes"' || fail "the server on $DISPLAY started afresh when its last client left"
x_server_stop

# A server that tells its number and is gone before it answers: the
# helper says so.
rm -f "$work/asked"
out=$( (export NEVER_ANSWER=1; x_server_start 320 200; echo "returned $?") 2>&1)
case "$out" in
  *"does not answer a client"*"returned 1") ;;
  *) fail "a server that never answers: the helper said '$out'" ;;
esac
echo "ok: the X server helper returns once its server answers a client"
