#!/usr/bin/env bash
# Lists the includes that run from a lower floor of the program to a higher
# one, then their number, and the subsystems that include each other.
# Floors, bottom up: 0 platform/; 1 shell/; 2 the survey's data, roaddb/,
# setdata/ and sensors/, with the computations they may take from the
# imaging layer and the reports (imaging/, reports/); 3 the windows and what
# builds on them (viewer/, maps/, graphs/, distress/, rating/, tables/,
# signs/, crack/, imagetools/, tablewindow/); 4 app/. One line per distinct
# (file, included header) of a .cpp or .h whose header's floor is above the
# file's; those of imaging/ and reports/ are counted apart.
# Usage: upward_includes.sh SOURCE_DIR [--pairs]
set -euo pipefail
cd "$1"
folders="platform shell roaddb setdata sensors imaging reports viewer maps graphs distress rating tables signs crack imagetools tablewindow app"
floor_of() {
  case $1 in
    platform) echo 0 ;;
    shell) echo 1 ;;
    roaddb|setdata|sensors|imaging|reports) echo 2 ;;
    app) echo 4 ;;
    *) echo 3 ;;
  esac
}
declare -A floor
for f in $folders; do floor[$f]=$(floor_of "$f"); done

# file -> header, one distinct pair a line.
pairs=$(grep -roE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/[^"]+"' $folders --include='*.cpp' --include='*.h' |
  sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"/ /; s/"$//' | sort -u)

upward=0
computation=0
declare -A edge
while read -r file header; do
  [ -n "$file" ] || continue
  from=${file%%/*}
  to=${header%%/*}
  [ -n "${floor[$to]:-}" ] || continue
  [ "$from" != "$to" ] && edge[$from,$to]=1
  if [ "${floor[$to]}" -gt "${floor[$from]}" ]; then
    echo "$file -> $header"
    case $from in
      imaging|reports) computation=$((computation + 1)) ;;
      *) upward=$((upward + 1)) ;;
    esac
  fi
done <<<"$pairs"
echo "upward includes: $upward"
echo "imaging/ and reports/ including a window's header: $computation"

# Two folders on different floors that include each other (with --pairs,
# every two folders that do).
circles=0
for a in $folders; do
  for b in $folders; do
    [[ $a < $b ]] || continue
    if [ -n "${edge[$a,$b]:-}" ] && [ -n "${edge[$b,$a]:-}" ]; then
      [ "${2:-}" = --pairs ] && echo "circle: $a <-> $b"
      if [ "${floor[$a]}" != "${floor[$b]}" ]; then
        echo "circle across floors: $a <-> $b"
        circles=$((circles + 1))
      fi
    fi
  done
done
echo "circles across floors: $circles"
