#!/usr/bin/env bash
# The unity build compiles a target's sources in batches, one scope per
# batch: a file-local name (in an anonymous namespace, static, or a macro of
# a .cpp) that another source file of the same folder also defines, or that
# a header declares at namespace scope, would be a redefinition, an
# ambiguity, or worse an overload that quietly takes the other's calls.
# Fails and lists them when there is one.
# Usage: unity_names.sh SOURCE_DIR
set -euo pipefail
cd "$1"
tags() {
  ctags -x --language-force=c++ --kinds-c++=+px --fields=+sfKZ \
    --_xformat='%N	%K	%{scope}	%{file}	%{scopeKind}	%F' "$@"
}
headers=$(mktemp)
trap 'rm -f "$headers"' EXIT
tags $(find . -name '*.h' -not -path './build*') > "$headers"
status=0
for dir in $(find . -name '*.cpp' -not -path './build*' -printf '%h\n' | sort -u); do
  clashes=$( { sed 's/^/h	/' "$headers"; tags "$dir"/*.cpp | sed 's/^/c	/'; } |
    awk -F'\t' '
      # Enumerators of an unnamed enum are names of the scope around it.
      $3 == "enumerator" && $4 ~ /__anon[0-9a-f]+$/ { $3 = "constant"; sub(/(::)?__anon[0-9a-f]+$/, "", $4); $6 = "namespace" }
      $3 ~ /^(member|enumerator|local|parameter|header|namespace|using)$/ { next }
      $6 ~ /^(class|struct|union|enum|function)$/ { next }
      # the test macros of GoogleTest read as functions
      $2 ~ /^(TEST|TEST_F|TEST_P|TYPED_TEST)$/ { next }
      $1 == "h" { if ($3 != "macro") { header[$2, $4] = 1; where[$2] = where[$2] " " $7 } next }
      $3 == "prototype" { next }
      {
        local = ($4 ~ /__anon/ || $5 != "-" || $3 == "macro")
        key = $2 SUBSEP $7
        if (!(key in seen)) { seen[key] = 1; files[$2] = files[$2] " " $7; count[$2]++ }
        if (local) { anylocal[$2] = 1; scope = $4; sub(/(::)?__anon[0-9a-f]+/, "", scope); inscope[$2] = scope }
      }
      END {
        for (n in anylocal) {
          if (count[n] > 1) print n ":" files[n]
          else if ((n, inscope[n]) in header) print n ":" files[n] " and the header" where[n]
        }
      }' | sort)
  if [ -n "$clashes" ]; then
    echo "File-local names defined elsewhere too, in $dir:"
    echo "$clashes"
    status=1
  fi
done
exit $status
