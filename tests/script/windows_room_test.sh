#!/usr/bin/env bash
# The windows leave each other room, on an X server with a window manager
# (Xvfb with openbox) of 1600 x 1000 and of 1024 x 768: korvane opens on the
# sample the image control panel, the position panel, the image window, the
# line scan, the Sign Input Buttons, the distress input, the Samples
# Database and the sensor graph with its pager, one after another. After
# each, once the window manager has framed and placed every window (the
# PLACES lines), every window lies wholly on the screen, and none of those
# opened from the menus covers the main window's title and menu bar. On the
# large screen, where there is room beside them, the line scan covers none
# of the position panel, the Samples Database none of the image window, the
# distress input none of the line scan and of the control panel (the
# operator rates distress looking at the pavement picture, stepping it), and the pager none of its graph. Then, on the
# large screen:
#  - korvane starts again on the sample the run left: the windows it left
#    open open again (in their order), none wholly under another, and the
#    Distress Features Database
#    covers none of the position panel;
#  - on the sample as made, the windows of a review (the main window, the
#    image window and its control panel, the position panel, the line scan,
#    the map with its zoom palette and the sensor graph with its pager) lie
#    side by side at the places the sample keeps: none covers any other.
# After the review, on the large screen, a rating's distress input and its
# database leave four fifths of the line scan, of the control panel and of
# the input in view. The review opens on the small screen too: there, as on the large one, no
# other window covers the control panel's step buttons.
# KV_KEEP_PICTURES names a folder to keep a picture of each screen in.
#   windows_room_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

# On the X server: openbox, then korvane on the script.
if [ -n "${KV_X_INNER:-}" ]; then
  openbox >"$work/openbox.log" 2>&1 &
  wm=$!
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 $wm 2>/dev/null || { echo "no window manager on $DISPLAY: $(cat "$work/openbox.log")"; exit 3; }
    read -rt 0.05 <> <(:) || true
  done
  KORVANE_SCRIPT="$work/$script" timeout "$run_limit" "$korvane" 2>>"$work/stderr"
  code=$?
  kill $wm 2>/dev/null
  wait $wm 2>/dev/null
  exit $code
fi

. "$(dirname "$0")/sample_work.sh"
sample_work --fail --cd --drive-c --platform xcb
command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup.sh)"
. "$here/x_server.sh"

# The openings, one a line: a name, then the script lines (separated by ";").
openings=(
  "panel|COMMAND 40003"
  "position|COMMAND 190"
  "image|MODELESS DIGITIZE_CONTROL PRESS 1888"
  "linescan|MODELESS DIGITIZE_CONTROL PRESS 1965"
  "signs|COMMAND 40009;IDLE"
  "distress|COMMAND 40047;IDLE"
  "samples|COMMAND 40064;IDLE"
  "graph|COMMAND 40100;CHECK 1513 1;CHECK 1515 1;PRESS 1;IDLE"
)
{
  printf 'PRESS 1\nPRESS 7\nCLICKROW 4\n'
  for entry in "${openings[@]}"; do
    tr ';' '\n' <<<"${entry#*|}"
    printf 'WAITPAINT\nPLACES %s\n' "${entry%%|*}"
  done
  [ -n "${KV_KEEP_PICTURES:-}" ] && printf 'WAITFILE %s/looked\n' "$work"
  printf 'QUIT\nPRESS 7\nPRESS 7\nPRESS 7\nPRESS 7\nPRESS 7\n'
} >"$work/script.kvs"
# The start after the run: the windows left open open again.
printf 'PRESS 1\nPRESS 7\nIDLE\nWAITPAINT\nPLACES reopen\nQUIT\nPRESS 7\nPRESS 7\nPRESS 7\nPRESS 7\nPRESS 7\n' \
  >"$work/reopen.kvs"
# The review's windows, as the user's guide opens them.
review=(CursorWClass ZEL319WClass DIGITIZE_CONTROL DisplayVideoTC LineScanWClass MapWClass ID_GPS_GRAPHICAL_MENU GraphWClass
  ID_GRAPH_PAGE)
{
  printf 'PRESS 1\nPRESS 7\nCLICKROW 4\nCOMMAND 40003\nCOMMAND 190\nMODELESS DIGITIZE_CONTROL PRESS 1965\n'
  printf 'COMMAND 40146\nCOMMAND 40100\nCHECK 1513 1\nCHECK 1515 1\nPRESS 1\nIDLE\nWAITPAINT\nPLACES review\n'
  [ -n "${KV_KEEP_PICTURES:-}" ] && printf 'WAITFILE %s/looked\n' "$work"
  # Then a rating: the distress input and its database.
  printf 'COMMAND 40047\nIDLE\nWAITPAINT\nPLACES rate\n'
  printf 'QUIT\nPRESS 7\nPRESS 7\nPRESS 7\nPRESS 7\nPRESS 7\n'
} >"$work/review.kvs"

# Rectangles "x,y wxh" as four numbers.
numbers() { tr ',x' '  ' <<<"$1"; }
covers() {  # RECT RECT: 0 when they share pixels
  local a b
  read -r ax ay aw ah <<<"$(numbers "$1")"
  read -r bx by bw bh <<<"$(numbers "$2")"
  [ $ax -lt $((bx + bw)) ] && [ $bx -lt $((ax + aw)) ] && [ $ay -lt $((by + bh)) ] && [ $by -lt $((ay + ah)) ]
}
hidden() {  # RECT RECT...: the percentage of the first rectangle that the others cover together
  local a=$1
  shift
  { echo "$(numbers "$a")"; for r in "$@"; do echo "$(numbers "$r")"; done; } | awk '
    NR == 1 { x = $1; y = $2; w = $3; h = $4; next }
    { ox[NR] = $1; oy[NR] = $2; ow[NR] = $3; oh[NR] = $4 }
    END {
      n = 0; c = 0
      for (i = x + 2; i < x + w; i += 4) for (j = y + 2; j < y + h; j += 4) {
        n++
        for (k in ox) if (i >= ox[k] && i < ox[k] + ow[k] && j >= oy[k] && j < oy[k] + oh[k]) { c++; break }
      }
      print n ? int(100 * c / n) : 0
    }'
}
inside() {  # RECT AREA: 0 when RECT lies wholly on AREA
  read -r ax ay aw ah <<<"$(numbers "$1")"
  read -r bx by bw bh <<<"$(numbers "$2")"
  [ $ax -ge $bx ] && [ $ay -ge $by ] && [ $((ax + aw)) -le $((bx + bw)) ] && [ $((ay + ah)) -le $((by + bh)) ]
}
# place STEP NAME: the rectangle of window NAME in the PLACES lines of STEP.
place() { sed -n "s/^PLACES $1|$2 \([-0-9]*,[-0-9]* [0-9]*x[0-9]*\) .*/\1/p" "$work/stderr" | head -1; }
# The windows of the program, each opened from the main window's menus or
# its panel, by their class or template.
names=(DIGITIZE_CONTROL DisplayVideoTC ZEL319WClass LineScanWClass ID_SIGNS_INPUT1 SignsWClass ID_DISTR_INPUT
  SamplWClass GraphWClass ID_GRAPH_PAGE)

status=0
for size in "1600 1000" "1024 768"; do
  read -r width height <<<"$size"
  : >"$work/stderr"
  # The sample as made, at each size.
  cd "$work" && rm -rf "$work/sample"
  "$here/sample_copy.sh" "$make_sample" "$work/sample" || fail "sample copy"
  cd "$work/sample" || fail "no sample"
  x_server_start "$width" "$height" || fail "no X server"
  if [ -n "${KV_KEEP_PICTURES:-}" ]; then
    rm -f "$work/looked"
    (
      until grep -q '^PLACES graph|' "$work/stderr" 2>/dev/null; do read -rt 0.2 <> <(:) || true; done
      xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$KV_KEEP_PICTURES/windows_room_${width}x$height.png"
      touch "$work/looked"
    ) &
  fi
  KV_X_INNER=1 script=script.kvs work="$work" run_limit="$run_limit" bash "$self" "$korvane" "$make_sample"
  code=$?
  if [ $code -eq 0 ]; then
    # Started again on the sample as the run left it.
    if [ "$width" = 1600 ]; then
      KV_X_INNER=1 script=reopen.kvs work="$work" run_limit="$run_limit" bash "$self" "$korvane" "$make_sample"
      code=$?
    fi
    if [ $code -eq 0 ]; then
      # The review on the sample as made.
      cd "$work" && rm -rf "$work/sample"
      "$here/sample_copy.sh" "$make_sample" "$work/sample" || fail "sample copy"
      cd "$work/sample" || fail "no sample"
      if [ -n "${KV_KEEP_PICTURES:-}" ]; then
        rm -f "$work/looked"
        (
          until grep -q '^PLACES review|' "$work/stderr" 2>/dev/null; do read -rt 0.2 <> <(:) || true; done
          xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$KV_KEEP_PICTURES/windows_room_review_${width}x$height.png"
          touch "$work/looked"
        ) &
      fi
      KV_X_INNER=1 script=review.kvs work="$work" run_limit="$run_limit" bash "$self" "$korvane" "$make_sample"
      code=$?
    fi
  fi
  x_server_stop
  [ $code -eq 0 ] || { echo "FAILED at ${width}x$height: korvane exited with $code"; cat "$work/stderr"; status=1; continue; }
  grep '^SCRIPT ' "$work/stderr" && { echo "FAILED at ${width}x$height: script notes"; status=1; }
  failed=0
  steps=()
  for entry in "${openings[@]}"; do steps+=("${entry%%|*}"); done
  [ "$width" = 1600 ] && steps+=(reopen)
  steps+=(review)
  for step in "${steps[@]}"; do
    area=$(sed -n "s/^PLACES $step|area \(.*\)/\1/p" "$work/stderr")
    bar=$(sed -n "s/^PLACES $step|bar \(.*\)/\1/p" "$work/stderr")
    [ -n "$area" ] && [ -n "$bar" ] || { echo "FAILED at ${width}x$height: no places after $step"; failed=1; continue; }
    for name in "${names[@]}" MapWClass ID_GPS_GRAPHICAL_MENU; do
      r=$(place "$step" "$name")
      [ -n "$r" ] || continue
      inside "$r" "$area" || { echo "FAILED at ${width}x$height, $step: $name at $r is not wholly on $area"; failed=1; }
      covers "$r" "$bar" && { echo "FAILED at ${width}x$height, $step: $name at $r covers the main window's bar $bar"; failed=1; }
    done
  done
  for name in DIGITIZE_CONTROL DisplayVideoTC ZEL319WClass LineScanWClass ID_SIGNS_INPUT1 ID_DISTR_INPUT SamplWClass \
    GraphWClass ID_GRAPH_PAGE; do
    [ -n "$(place graph "$name")" ] || { echo "FAILED at ${width}x$height: $name is not on show at the end"; failed=1; }
  done
  # In the review, the control panel's step buttons (>> and <<, at the top
  # left of its inside) stay uncovered by the other windows, at each size.
  rc=$(place review DIGITIZE_CONTROL)
  if [ -z "$rc" ]; then
    echo "FAILED at ${width}x$height: no control panel in the review"; failed=1
  else
    read -r cx cy _ _ <<<"$(numbers "$rc")"
    others=()
    for b in "${review[@]}"; do
      [ "$b" = DIGITIZE_CONTROL ] || [ "$b" = CursorWClass ] || [ -z "$(place review "$b")" ] ||
        others+=("$(place review "$b")")
    done
    share=$(hidden "$cx,$((cy + 20)) 100x50" "${others[@]}")
    [ "$share" -eq 0 ] || { echo "FAILED at ${width}x$height: the control panel's step buttons are $share % covered"; failed=1; }
  fi
  if [ "$width" = 1600 ]; then
    for pair in "linescan LineScanWClass DisplayVideoTC" "samples SamplWClass ZEL319WClass" \
      "graph ID_GRAPH_PAGE GraphWClass" "distress ID_DISTR_INPUT LineScanWClass" \
      "distress ID_DISTR_INPUT DIGITIZE_CONTROL" "signs SignsWClass ZEL319WClass" \
      "signs ID_SIGNS_INPUT1 SignsWClass" "signs SignsWClass DIGITIZE_CONTROL" \
      "reopen DistrWClass DisplayVideoTC"; do
      read -r step a b <<<"$pair"
      ra=$(place "$step" "$a")
      rb=$(place "$step" "$b")
      [ -n "$ra" ] && [ -n "$rb" ] && covers "$ra" "$rb" &&
        { echo "FAILED at ${width}x$height, $step: $a at $ra covers $b at $rb"; failed=1; }
    done
    [ -n "$(place reopen DistrWClass)" ] || { echo "FAILED: the distress database is not open again at the start"; failed=1; }
    # The rating on the review: the distress input and its database, opened
    # after the others, leave at least four fifths of the line scan and of
    # the control panel in view, the database four fifths of the input.
    ri=$(place rate ID_DISTR_INPUT)
    rd=$(place rate DistrWClass)
    if [ -z "$ri" ] || [ -z "$rd" ]; then
      echo "FAILED: the rating's input or database is not on show"; failed=1
    else
      for a in LineScanWClass DIGITIZE_CONTROL; do
        ra=$(place rate "$a")
        [ -n "$ra" ] || { echo "FAILED: $a is not on show in the rating"; failed=1; continue; }
        share=$(hidden "$ra" "$ri" "$rd")
        [ "$share" -le 20 ] || { echo "FAILED: in the rating, $a at $ra is $share % covered"; failed=1; }
      done
      share=$(hidden "$ri" "$rd")
      [ "$share" -le 20 ] || { echo "FAILED: in the rating, the input at $ri is $share % under its database"; failed=1; }
    fi
    # No window opens again wholly under another (nine tenths of the
    # smaller of the two covered, or more).
    for a in "${names[@]}" DistrWClass; do
      ra=$(place reopen "$a")
      [ -n "$ra" ] || continue
      for b in "${names[@]}" DistrWClass; do
        rb=$(place reopen "$b")
        [ "$a" \< "$b" ] && [ -n "$rb" ] || continue
        read -r _ _ aw ah <<<"$(numbers "$ra")"
        read -r _ _ bw bh <<<"$(numbers "$rb")"
        if [ $((aw * ah)) -le $((bw * bh)) ]; then share=$(hidden "$ra" "$rb"); else share=$(hidden "$rb" "$ra"); fi
        [ "$share" -lt 90 ] || { echo "FAILED: at the start again, $a at $ra and $b at $rb lie one wholly on the other ($share %)"; failed=1; }
      done
    done
    for a in "${review[@]}"; do
      ra=$(place review "$a")
      [ -n "$ra" ] || { echo "FAILED: $a is not on show in the review"; failed=1; continue; }
      for b in "${review[@]}"; do
        [ "$a" \< "$b" ] || continue
        rb=$(place review "$b")
        [ -n "$rb" ] && covers "$ra" "$rb" && { echo "FAILED: in the review, $a at $ra covers $b at $rb"; failed=1; }
      done
    done
  fi
  if [ $failed = 1 ]; then
    grep '^PLACES ' "$work/stderr"
    status=1
  fi
done
[ $status = 0 ] && echo "ok: the windows open on the screen, clear of the menu bar and of each other where there is room, the review's side by side"
exit $status
