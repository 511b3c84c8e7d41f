#!/usr/bin/env bash
# The tests' X server helper (x_server.sh) returns only once a server of
# its own answers a client:
# - a stand-in Xvfb that answers only once a client has asked: the helper
#   waits for it, and the client started next finds the display;
# - the display number the helper draws first is held by another server:
#   the helper starts its own on another number, and the display it exports
#   is its own (its lock names the helper's server);
# - a server that never starts: the helper says so and returns 1.
set -u
work=$(mktemp -d)
other=""
trap 'x_server_stop; [ -n "$other" ] && kill $other 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; for f in "$work"/x_server.log "$work"/asked; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }
real_xvfb=$(command -v Xvfb) || fail "Xvfb is not installed (scripts/setup.sh)"
real_xdpyinfo=$(command -v xdpyinfo) || fail "xdpyinfo is not installed (scripts/setup.sh)"
mkdir "$work/bin"
export work real_xvfb
cat >"$work/bin/Xvfb" <<'END'
#!/usr/bin/env bash
# The real server, started only once a client asked (or never).
[ -n "${NEVER_STARTS:-}" ] && exit 1
until [ -e "$work/asked" ]; do read -rt 0.05 <> <(:) || true; done
exec "$real_xvfb" "$@"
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
"$real_xdpyinfo" >"$work/answer" 2>&1 || fail "the helper returned while $DISPLAY does not answer: $(cat "$work/answer")"
grep -q ' dimensions: *320x200 pixels' "$work/answer" || fail "the server on $DISPLAY is not the helper's: $(grep dimensions "$work/answer")"
x_server_stop

# The first number drawn after RANDOM=7 is held by another server.
first=$(RANDOM=7; echo $((1000 + (RANDOM * 32768 + RANDOM) % 50000)))
"$real_xvfb" ":$first" -screen 0 200x100x24 -nolisten tcp >/dev/null 2>&1 &
other=$!
until [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$first-lock")" = "$other" ] && "$real_xdpyinfo" -display ":$first" >/dev/null 2>&1; do
  kill -0 $other 2>/dev/null || fail "the other server on :$first did not start"
  read -rt 0.05 <> <(:) || true
done
RANDOM=7
x_server_start 320 200 || fail "the helper found no X server beside the other one"
[ "$DISPLAY" != ":$first" ] || fail "the helper took the other server's display :$first"
"$real_xdpyinfo" >"$work/answer" 2>&1 && grep -q ' dimensions: *320x200 pixels' "$work/answer" ||
  fail "the display $DISPLAY the helper gave is not its own server's"
x_server_stop

# A server that never starts.
out=$( (export NEVER_STARTS=1 KV_X_SERVER_LIMIT=2; x_server_start 320 200; echo "returned $?") 2>&1)
case "$out" in
  *"did not start"*"returned 1") ;;
  *) fail "a server that never starts: the helper said '$out'" ;;
esac
echo "ok: the X server helper returns once a server of its own answers a client"
