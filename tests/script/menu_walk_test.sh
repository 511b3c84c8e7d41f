#!/usr/bin/env bash
# Every item of the main window's menu, chosen once in menu order on the
# sample with its database loaded: an enabled item must open a window or a
# dialog, show a box, or change what the user sees (the windows on show, the
# list, the menu, the settings, the files), as the STATE lines before and
# after it tell. Boxes and dialogs take their default answers. The items of
# the subsystems not built yet stand on the list below; each one built takes
# its items off.
#   menu_walk_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --tools menuwalk --cd --drive-c
# The walk chooses every item in one run, which takes a loaded machine long.
run_limit=${KORVANE_RUN_LIMIT:-3300}

# Items of subsystems that are not built yet: id and why.
not_built=(
)

printf 'PRESS 1\nPRESS 7\nMENU\nQUIT\n' >"$work/menu.kvs"
KORVANE_SCRIPT="$work/menu.kvs" timeout "$run_limit" "$korvane" 2>"$work/menu.err" || { cat "$work/menu.err"; exit 1; }
grep '^MENU ' "$work/menu.err" | sed 's/^MENU //' >"$work/items"
[ "$(wc -l <"$work/items")" -gt 50 ] || { echo "the menu lists $(wc -l <"$work/items") items"; exit 1; }

{
  printf 'PRESS 1\nPRESS 7\n'
  while IFS='|' read -r id text enabled; do
    [ "$enabled" = 1 ] || continue
    printf 'STATE before %s\nCOMMAND %s\nIDLE\nSTATE after %s\n' "$id" "$id" "$id"
  done <"$work/items"
  # The end: the changes the walk made are not saved.
  # The signs setup (changed by the attributes command) and the database.
  printf 'QUIT\nPRESS 7\nPRESS 7\n'
} >"$work/walk.kvs"
KORVANE_SCRIPT="$work/walk.kvs" timeout "$run_limit" "$korvane" >/dev/null 2>"$work/walk.err"
code=$?
[ $code -eq 0 ] || { echo "korvane exited with $code"; grep -v '^STATE ' "$work/walk.err" | tail -20; exit 1; }

status=0
while IFS='|' read -r id text enabled; do
  [ "$enabled" = 1 ] || continue
  block=$(sed -n "/^STATE before $id|/,/^STATE after $id|/p" "$work/walk.err")
  [ -n "$block" ] || { echo "item $id ($text) was not walked"; status=1; continue; }
  listed=0
  for n in "${not_built[@]+"${not_built[@]}"}"; do [ "${n%% *}" = "$id" ] && listed=1; done
  did=0
  if printf '%s\n' "$block" | grep -qE '^(MESSAGE|DIALOG|FILEDIALOG|COLORDIALOG|PRINTERDIALOG|HELP) '; then did=1; fi
  before=$(printf '%s\n' "$block" | grep "^STATE before $id|" | sed 's/^[^|]*|//')
  after=$(printf '%s\n' "$block" | grep "^STATE after $id|" | sed 's/^[^|]*|//')
  [ "$before" != "$after" ] && did=1
  if [ $did = 0 ] && [ $listed = 0 ]; then echo "item $id ($text) does nothing visible"; status=1; fi
  if [ $did = 1 ] && [ $listed = 1 ]; then echo "item $id ($text) does something now: take it off the list"; status=1; fi
done <"$work/items"
if grep -q '^SCRIPT ' "$work/walk.err"; then grep '^SCRIPT ' "$work/walk.err"; status=1; fi
[ $status = 0 ] && echo "ok: every enabled item of the main menu does something visible"
exit $status
