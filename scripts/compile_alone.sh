#!/usr/bin/env bash
# Compiles each source file on its own, outside the batch of its target's
# unity build, for syntax only (-fsyntax-only): a file that uses what only
# another file of its batch includes fails here. With the flags of its
# batch from build/compile_commands.json (scripts/build.sh writes it).
#   compile_alone.sh                  # every source file of the build
#   compile_alone.sh FILE ...         # these files (others are passed over)
#   compile_alone.sh --changed BASE   # the files changed since git BASE
# As many compilers at once as the machine has cores, or KORVANE_JOBS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVANE_BUILD:-$root/build}
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: run scripts/build.sh first" >&2; exit 2; }
files=()
if [ "${1:-}" = "--changed" ]; then
  base=${2:?git revision}
  while IFS= read -r f; do files+=("$root/$f"); done < <(git -C "$root" diff --name-only --diff-filter=AMR "$base" -- '*.cpp')
  [ ${#files[@]} -gt 0 ] || { echo "no source file changed since $base"; exit 0; }
else
  for f in "$@"; do files+=("$(realpath "$f")"); done
fi
list=$(mktemp)
trap 'rm -f "$list"' EXIT
# One line a file: its directory, then its command, NUL-separated for xargs.
python3 - "$build/compile_commands.json" "$list" ${files[@]+"${files[@]}"} <<'PY'
import json, re, shlex, sys
entries = json.load(open(sys.argv[1]))
wanted = set(sys.argv[3:])
out = []
for e in entries:
    args = e.get("arguments") or shlex.split(e["command"])
    name = e["file"]
    if "/Unity/unity_" in name:
        sources = re.findall(r'^#include "([^"]+\.(?:cpp|cc|cxx))"', open(name).read(), re.M)
    elif name.endswith((".cpp", ".cc", ".cxx")) and "_autogen/" not in name:
        sources = [name]
    else:
        continue
    flags, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
        elif a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
        elif a in ("-MD", "-MMD") or a == name:
            pass
        else:
            flags.append(a)
    for s in sources:
        if wanted and s not in wanted:
            continue
        out.append(e["directory"] + "\0" + shlex.join([args[0], *flags, "-fsyntax-only", s]))
open(sys.argv[2], "w").write("".join(line + "\0" for line in sorted(set(out))))
PY
count=$(tr -cd '\0' <"$list" | wc -c)
count=$((count / 2))
echo "compiling $count files one by one"
failed=0
xargs -0 -n 2 -P "${KORVANE_JOBS:-$(nproc)}" sh -c 'cd "$0" && eval "$1" || { echo "$1" | sed "s/.* //" >&2; exit 1; }' <"$list" || failed=1
[ $failed -eq 0 ] || { echo "a file does not compile on its own (above)"; exit 1; }
echo "every file compiles on its own"
