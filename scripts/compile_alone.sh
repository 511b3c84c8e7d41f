#!/usr/bin/env bash
# Compiles each source file on its own, outside the batch of its target's
# unity build, for syntax only (-fsyntax-only): a file that uses what only
# another file of its batch includes fails here. With the flags of its
# batch from build/compile_commands.json (scripts/build.sh writes it).
#   compile_alone.sh                  # every source file of the build
#   compile_alone.sh FILE ...         # these files (others are passed over)
#   compile_alone.sh --changed BASE   # the files changed since git BASE
# As many compilers at once as the machine has cores, or KORVANE_JOBS.
# A file that passed is passed over the next time while neither it, the
# headers it read nor its command changed (its list of headers is kept in
# build/compile_alone/, as make keeps a dependency file).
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
stamps=$build/compile_alone
mkdir -p "$stamps"
python3 - "$build/compile_commands.json" "$list" "$stamps" ${files[@]+"${files[@]}"} <<'PY'
import hashlib, json, os, re, shlex, sys
entries = json.load(open(sys.argv[1]))
stamps = sys.argv[3]
wanted = set(sys.argv[4:])
out = []
passed = 0

def up_to_date(stamp):
    # The stamp is a dependency file written by the last pass of this
    # command: up to date while no file it names is newer than it.
    try:
        when = os.stat(stamp).st_mtime_ns
        text = open(stamp).read().replace("\\\n", " ")
    except OSError:
        return False
    deps = shlex.split(text.split(":", 1)[1]) if ":" in text else []
    try:
        return bool(deps) and all(os.stat(d).st_mtime_ns < when for d in deps)
    except OSError:
        return False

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
        command = shlex.join([args[0], *flags, "-fsyntax-only", s])
        stamp = os.path.join(stamps, hashlib.sha1((e["directory"] + "\0" + command).encode()).hexdigest() + ".d")
        if up_to_date(stamp):
            passed += 1
            continue
        command += " -MD -MF " + shlex.quote(stamp + ".new")
        out.append("\0".join([e["directory"], stamp, s, command]))
open(sys.argv[2], "w").write("".join(line + "\0" for line in sorted(set(out))))
print(f"{passed} files unchanged since they last compiled on their own")
PY
count=$(tr -cd '\0' <"$list" | wc -c)
count=$((count / 4))
echo "compiling $count files one by one"
failed=0
# Each file: its directory, its stamp, its name and its command; the stamp
# is put in place only when the file compiled.
xargs -0 -r -n 4 -P "${KORVANE_JOBS:-$(nproc)}" sh -c 'cd "$0" && eval "$3" && mv "$1.new" "$1" || { rm -f "$1.new"; echo "$2" >&2; exit 1; }' <"$list" || failed=1
[ $failed -eq 0 ] || { echo "a file does not compile on its own (above)"; exit 1; }
echo "every file compiles on its own"
