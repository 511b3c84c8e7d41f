#!/usr/bin/env bash
# The layers of the program: platform/, the shell's services (shell/), the
# subsystems, and app/ on top. Fails when a lower layer includes a header of
# a higher one, when two subsystems include each other, or when a library other than
# the program's own executables, tests, benchmarks, tools and fuzz targets
# links app.
# Usage: layering_check.sh SOURCE_DIR
set -euo pipefail
src=$1
cd "$src"
subsystems="roaddb setdata imaging viewer sensors reports distress tables signs graphs maps crack imagetools rating"
status=0

# Includes: nothing below app/ includes an app/ header.
hits=$(grep -rnE '#include "app/' platform shell locationlib tablewindow $subsystems 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "An app/ header is included below app/:"
  echo "$hits"
  status=1
fi
# The shell calls only the platform layer.
hits=$(grep -rnE '#include "[a-z]+/' shell | grep -vE '#include "(platform|shell)/' || true)
if [ -n "$hits" ]; then
  echo "shell/ includes a header above it:"
  echo "$hits"
  status=1
fi
# The table window lies below the table subsystems: it includes none of
# their headers, so a window's own code stays in its instance.
hits=$(grep -rnE '#include "(distress|tables|signs)/' tablewindow || true)
if [ -n "$hits" ]; then
  echo "tablewindow/ includes a header of a table subsystem:"
  echo "$hits"
  status=1
fi
# The survey's data lies below every window: roaddb/, setdata/ and sensors/
# include no header of the windows or of what builds on them; the windows
# hear of the data through shell/notices.h.
data="roaddb setdata sensors"
views="viewer|distress|tables|signs|graphs|maps|crack|imagetools|rating|tablewindow"
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"'
hits=$(grep -rnE "$include($views)/" $data || true)
if [ -n "$hits" ]; then
  echo "The survey's data includes a window's header:"
  echo "$hits"
  status=1
fi
# What the data takes from reports/ and imaging/ is computation only: no
# header it includes there, nor a header of theirs that one includes,
# declares a widget or dialog class or includes Qt's widgets.
widgets='#[[:space:]]*include[[:space:]]*<(QWidget|QDialog|QMainWindow|QtWidgets)|class[[:space:]]+[A-Za-z_0-9]+([[:space:]]+final)?[[:space:]]*:[^{;]*\<Q(Widget|Dialog|MainWindow)\>'
declare -A seen
window_through() {  # prints the chain to a window header, if any
  local header=$1 chain=$2 next
  [ -f "$header" ] && [ -z "${seen[$header]:-}" ] || return 0
  seen[$header]=1
  if grep -qE "$widgets" "$header"; then
    echo "$chain$header"
    return 0
  fi
  for next in $(grep -oE "$include(reports|imaging)/[^\"]+\"" "$header" | sed -E 's/.*"([^"]+)"$/\1/'); do
    window_through "$next" "$chain$header -> "
  done
}
while IFS=: read -r file _ line; do
  [ -n "$file" ] || continue
  header=$(sed -E 's/.*"([^"]+)".*/\1/' <<<"$line")
  seen=()
  found=$(window_through "$header" "")
  if [ -n "$found" ]; then
    echo "The survey's data takes a window from reports/ or imaging/: $file -> $found"
    status=1
  fi
done < <(grep -rnE "$include(reports|imaging)/" $data || true)
# No folder of the survey's data and a folder above it include each other.
edges=$(grep -roE "$include[a-z]+/" platform shell locationlib tablewindow app $subsystems --include='*.cpp' --include='*.h' 2>/dev/null |
  sed -E 's|^([a-z]+)/[^:]*:.*"([a-z]+)/$|\1 \2|' | awk '$1 != $2' | sort -u)
below="platform shell $data imaging reports"
for a in $data; do
  while read -r from to; do
    [ "$from" = "$a" ] || continue
    case " $below " in *" $to "*) continue ;; esac
    if grep -qx "$to $a" <<<"$edges"; then
      echo "The survey's data and a folder above it include each other: $a <-> $to"
      status=1
    fi
  done <<<"$edges"
done
# No two subsystems include each other: what a lower one needs of a higher
# one lives below both or goes through a hook the program fills in. Each
# circle is printed with one include of each direction.
declare -A first_include
while IFS= read -r hit; do
  # hit: folder/file:line:#include "other/header"
  from=${hit%%/*}
  to=$(sed -E 's/.*"([a-z]+)\/[^"]*"[^"]*$/\1/' <<<"$hit")
  [ "$from" != "$to" ] || continue
  [ -n "${first_include[$from,$to]:-}" ] || first_include[$from,$to]=$hit
done < <(grep -rnE "$include[a-z]+/[^\"]+\"" $subsystems tablewindow locationlib --include='*.cpp' --include='*.h' 2>/dev/null | sort)
for a in $subsystems tablewindow locationlib; do
  for b in $subsystems tablewindow locationlib; do
    [[ $a < $b ]] || continue
    [ -n "${first_include[$a,$b]:-}" ] && [ -n "${first_include[$b,$a]:-}" ] || continue
    echo "Two subsystems include each other: $a <-> $b"
    echo "  ${first_include[$a,$b]}"
    echo "  ${first_include[$b,$a]}"
    status=1
  done
done
# How many includes still run upward (tests/upward_includes.sh says which).
"$src/tests/upward_includes.sh" "$src" | grep -E '^(upward includes|imaging/ and reports/|circles across floors)' || true
# The platform layer calls nothing of the program.
hits=$(grep -rnE '#include "[a-z]+/' platform | grep -vE '#include "platform/' || true)
if [ -n "$hits" ]; then
  echo "platform/ includes a header of the program:"
  echo "$hits"
  status=1
fi

# Links: the target graph as CMake sees it, configured apart.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! cmake -S "$src" -B "$tmp/build" -G Ninja --graphviz="$tmp/graph.dot" >"$tmp/configure.log" 2>&1; then
  cat "$tmp/configure.log"
  echo "could not configure the project"
  exit 1
fi
# Node ids to target names, then every edge into app.
declare -A name
while IFS= read -r line; do
  if [[ $line =~ \"(node[0-9]+)\"\ \[\ label\ =\ \"([^\"]+)\" ]]; then
    name[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
  fi
done <"$tmp/graph.dot"
while IFS= read -r line; do
  if [[ $line =~ \"(node[0-9]+)\"\ -\>\ \"(node[0-9]+)\" ]]; then
    from=${name[${BASH_REMATCH[1]}]:-?}
    to=${name[${BASH_REMATCH[2]}]:-?}
    [ "$to" = app ] || continue
    if ! [[ $from =~ ^(korvane|korvane_tests|korvane_gl_tests|korvane_bench|korvane_gl_bench|make_sample|fuzz_.*)$ ]]; then
      echo "$from links app"
      status=1
    fi
  fi
done <"$tmp/graph.dot"
# The shell links only the platform layer.
shell_node=""
for n in "${!name[@]}"; do [ "${name[$n]}" = shell ] && shell_node=$n; done
if [ -z "$shell_node" ]; then
  echo "no shell library in the target graph"
  status=1
fi
while IFS= read -r line; do
  if [[ $line =~ \"$shell_node\"\ -\>\ \"(node[0-9]+)\" ]]; then
    to=${name[${BASH_REMATCH[1]}]:-?}
    case $to in platform|Qt6::*) ;; *) echo "shell links $to"; status=1 ;; esac
  fi
done <"$tmp/graph.dot"

[ $status -eq 0 ] && echo "layers kept"
exit $status
