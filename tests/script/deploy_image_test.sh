#!/usr/bin/env bash
# The batch image of deploy/Dockerfile, read as the image builder reads it:
# the program installed into a temporary prefix, the packages of the image's
# last stage against the libraries its programs load (ldd), the image's own
# user against the Job's, and the build context that .dockerignore leaves
# against the checkout's files (deploy_check.py).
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
echo "ok: the image installs what its programs load, runs as its own user and is built from the sources alone"
