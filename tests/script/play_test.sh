#!/usr/bin/env bash
# Plays through the sample from the control panel: ">>" held by a mouse
# press moves the pictures on until its release and no further; Space on the
# panel's keys plays again, "+" twice makes it 50 ms faster, Space stops it.
# The layout options are chosen through the panel's hidden Layout button and
# kept in the options file. Pictures of the panel with its round buttons and
# of the layout dialogs are taken.
#   play_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --tools script --cd --drive-c

interval=$(value 3908)

# ">>" lies at (6..39, 7..39) of the panel's client area, its centre (22, 23).
# The script waits for the time code to play on, and for the play timer to
# have stopped (IDLE) before it reads the time code again.
cat >"$work/play.kvs" <<EOF
PRESS 1
PRESS 7
COMMAND 40003
CLICKROW 0
TEXT DisplayVideoTC 191
MOUSE DIGITIZE_CONTROL DOWN 22 23
WAITCHANGE DisplayVideoTC 191
TEXT DisplayVideoTC 1040
MOUSE DIGITIZE_CONTROL UP 22 23
TEXT DisplayVideoTC 191
IDLE
TEXT DisplayVideoTC 191
KEY DIGITIZE_CONTROL SPACE
KEY DIGITIZE_CONTROL +
KEY DIGITIZE_CONTROL +
WAITCHANGE DisplayVideoTC 191
KEY DIGITIZE_CONTROL SPACE
TEXT DisplayVideoTC 191
IDLE
TEXT DisplayVideoTC 191
SNAPSHOT $work/sample/play_panel.png DIGITIZE_CONTROL
MODELESS DIGITIZE_CONTROL PRESS 1270
CHECK 1014 1
CHECK 1015 1
CHECK 1016 1
CHECK 1017 0
CHECK 1018 0
CHECK 1019 0
SET 1277 60
SET 1279 50
SNAPSHOT $work/sample/digitize_control_1.png DIGITIZE_CONTROL_1
PRESS 1
PRESS 1588
SNAPSHOT $work/sample/digitize_control_2.png DIGITIZE_CONTROL_2
PRESS 1
QUIT
EOF
KORVANE_SCRIPT="$work/play.kvs" timeout "$run_limit" "$korvane" 2>"$work/play.err" || { cat "$work/play.err"; exit 1; }
fail() { echo "$1"; cat "$work/play.err"; exit 1; }
if grep -q '^SCRIPT ' "$work/play.err"; then fail "script problems"; fi
grep -q '^MESSAGE ' "$work/play.err" && fail "unexpected message boxes"
mapfile -t shown < <(grep '^TEXT DisplayVideoTC 191|' "$work/play.err" | sed 's/^.*|//')
[ "${#shown[@]}" = 5 ] || fail "${#shown[@]} time codes reported"
record=$(grep '^TEXT DisplayVideoTC 1040|' "$work/play.err" | sed 's/^.*|//')
start=${shown[0]} held=${shown[1]} released=${shown[2]} keys=${shown[3]} stopped=${shown[4]}
[ "$start" = "00:01:00:00" ] || fail "the record starts at $start"
[ "$record" = "1" ] || fail "the list left record 1 while ${held} was shown: $record"
# Held: moved on; released: no further.
[[ "$held" > "$start" ]] || fail "holding >> did not move on from $start"
[ "$released" = "$held" ] || fail "the pictures moved on after the release: $held, then $released"
# Keyboard play: moved on, and stopped by Space.
[[ "$keys" > "$released" ]] || fail "Space did not play on from $released"
[ "$stopped" = "$keys" ] || fail "play went on after Space: $keys, then $stopped"
# "+" twice while playing: 50 ms faster, kept with the options.
[ "$(value 3908)" = "$((interval - 50))" ] || fail "play interval $(value 3908) after $interval"
# The layout options: 60 % and 50 % of the top row kept as 0.6 and 0.4, three
# images with the second arrangement.
[ "$(value 107)" = "0.600000" ] || fail "overlap 1-2 top: $(value 107)"
[ "$(value 108)" = "0.400000" ] || fail "overlap 2-3 top: $(value 108)"
[ "$(value 3585)" = "3" ] || fail "images shown: $(value 3585)"
[ "$(value 3584)" = "1" ] || fail "three-image layout: $(value 3584)"
for f in play_panel.png digitize_control_1.png digitize_control_2.png; do
  [ -s "$f" ] || fail "no picture $f"
  mkdir -p "$tools/../screenshots/play" && cp "$f" "$tools/../screenshots/play/"
done
echo "ok: held $start .. $held, keys to $keys, interval $(value 3908)"
