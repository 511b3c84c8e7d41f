#!/usr/bin/env bash
# scripts/compile_alone.sh over a unity batch of two files of its own: the
# file that uses what only the other one includes is named and fails the
# pass; once mended every file passes, a file that passed is passed over
# until it or a header it reads changes, and a header that breaks both is
# caught in both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/build/Unity"
echo 'int Answer();' >"$work/src/answer.h"
printf '#include "answer.h"\nint One() { return Answer(); }\n' >"$work/src/one.cpp"
printf 'int Two() { return Answer(); }\n' >"$work/src/two.cpp"
printf '#include "%s"\n#include "%s"\n' "$work/src/one.cpp" "$work/src/two.cpp" >"$work/build/Unity/unity_0_cxx.cxx"
python3 - "$work" <<'PY'
import json, sys
w = sys.argv[1]
unity = w + "/build/Unity/unity_0_cxx.cxx"
json.dump([{"directory": w + "/build", "file": unity,
            "command": f"g++ -std=c++20 -I{w}/src -o x.o -c {unity}"}],
          open(w + "/build/compile_commands.json", "w"))
PY
# The sources are dated in the past and a changed one in the future, so that
# the stamps' times stand clear of theirs on any file system.
old() { touch -d @1000000000 "$@"; }
old "$work/src/answer.h" "$work/src/one.cpp" "$work/src/two.cpp"
pass() { KORVANE_BUILD="$work/build" KORVANE_JOBS=2 "$root/scripts/compile_alone.sh" >"$work/out" 2>"$work/err"; }
fail() { echo "FAIL: $*"; echo "--- out"; cat "$work/out"; echo "--- err"; cat "$work/err"; exit 1; }

if pass; then fail "a file that compiles only in its batch passed"; fi
grep -qx "$work/src/two.cpp" "$work/err" || fail "the file that fails alone is not named"
if grep -q "one.cpp" "$work/err"; then fail "a file that compiles alone is named"; fi

printf '#include "answer.h"\nint Two() { return Answer(); }\n' >"$work/src/two.cpp"
old "$work/src/two.cpp"
pass || fail "every file compiles alone now, yet the pass failed"
grep -qx "1 files unchanged since they last compiled on their own" "$work/out" || fail "the file that passed was compiled again"
grep -qx "compiling 1 files one by one" "$work/out" || fail "the mended file was not compiled again"

pass || fail "a second pass failed"
grep -qx "compiling 0 files one by one" "$work/out" || fail "an unchanged tree was compiled again"

# A header changed: both files that read it are compiled again, and fail.
echo '// no declaration' >"$work/src/answer.h"
touch -d "@$(($(date +%s) + 60))" "$work/src/answer.h"
if pass; then fail "a header that breaks both files passed"; fi
grep -qx "$work/src/one.cpp" "$work/err" && grep -qx "$work/src/two.cpp" "$work/err" \
  || fail "a changed header did not have both files compiled again"
echo "compile_alone: 4 passes as expected"
