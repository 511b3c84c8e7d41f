#!/usr/bin/env bash
# A fresh copy of the one sample survey that the tests share:
#   sample_copy.sh MAKE_SAMPLE DEST
# The sample is made once per make_sample build (under a lock, the tests run
# side by side) beside make_sample, then copied to DEST with the camera
# pictures and the wheel-path image containers linked rather than copied (a
# program write replaces a picture file, it never writes into one, and a
# container is only read and deleted). The options name the copy's folder.
set -u
make_sample=$1
dest=$2
tools=$(cd "$(dirname "$make_sample")" && pwd)
shared="$tools/shared_sample"
(
  flock 9
  want=$(stat -c %Y "$make_sample")
  if [ ! -f "$shared.stamp" ] || [ "$(cat "$shared.stamp")" != "$want" ]; then
    rm -rf "$shared" "$shared.stamp"
    "$make_sample" "$shared" >/dev/null && echo "$want" >"$shared.stamp"
  fi
) 9>"$shared.lock"
[ -f "$shared.stamp" ] || exit 1
if cp -al "$shared" "$dest" 2>/dev/null; then
  find "$dest" -type f ! -name '*.jpg' ! -name '*.ima' -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv "$f.copy" "$f"; done' _ {} +
else
  cp -a "$shared" "$dest" || exit 1
fi
sed -i "s|$shared/|$dest/|g" "$dest/option32.dat" || exit 1
# The van's day logs name the data folder too.
for log in "$dest"/drive_c/*.pro; do
  [ -f "$log" ] || continue
  sed -i "s|$shared/|$dest/|g" "$log" || exit 1
done
