#!/usr/bin/env bash
# The batch image of deploy/Dockerfile, read as the image builder reads it:
# the program installed into a temporary prefix, the packages of the image's
# last stage against the libraries its programs load (ldd), the image's own
# user against the Job's, and the build context that .dockerignore leaves
# against the checkout's files (deploy_check.py); then the same on a copy of
# the sources that is no git checkout, on a machine where git cannot run.
#   deploy_image_test.sh BUILD_DIR
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { echo "FAILED: cmake --install"; cat "$work/install.log"; exit 1; }
python3 "$here/deploy_check.py" image "$root/deploy/Dockerfile" "$root/.dockerignore" "$root/deploy/korvane-job.yaml" \
  "$root" "$work/prefix" || exit 1

# The sources with no git: a copy of the tree less its build folders and
# git's own, with a build folder and a run's leftover of its own, and a git
# that cannot run.
tar -C "$root" --exclude=./.git --exclude=./build --exclude='./build-*' -cf - . | (mkdir "$work/tree" && tar -C "$work/tree" -xf -) ||
  { echo "FAILED: copy of the sources"; exit 1; }
mkdir -p "$work/tree/build/tests" "$work/bin"
: >"$work/tree/build/CMakeCache.txt"
: >"$work/tree/tests/left.kvtmp"
printf '#!/bin/sh\necho "git: not found" >&2\nexit 127\n' >"$work/bin/git"
chmod +x "$work/bin/git"
nogit() {  # DOCKERIGNORE
  PATH="$work/bin:$PATH" python3 "$here/deploy_check.py" context "$1" "$work/tree" >"$work/out" 2>&1
}
nogit "$work/tree/.dockerignore" || { echo "FAILED: without git:"; cat "$work/out"; exit 1; }
# The files are found all the same: a context that leaves the guide out is refused.
{ cat "$work/tree/.dockerignore"; echo docs/guide; } >"$work/dockerignore"
nogit "$work/dockerignore" && { echo "FAILED: without git, a context without the guide passes"; exit 1; }
grep -q '^FAILED: the build context leaves out docs/guide/index.html$' "$work/out" ||
  { echo "FAILED: without git, the missing guide is not named:"; cat "$work/out"; exit 1; }
echo "ok: the image installs what its programs load, runs as its own user and is built from the sources alone"
