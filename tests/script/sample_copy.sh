#!/usr/bin/env bash
# A fresh copy of the one sample survey that the tests share:
#   sample_copy.sh MAKE_SAMPLE DEST
#   sample_copy.sh --make MAKE_SAMPLE
# The sample is made once per make_sample build beside make_sample (under a
# lock, the tests run side by side): the ctest fixture "sample" makes it
# with --make before the tests that copy it start, so none of them waits on
# the making. A copy to DEST has the camera pictures and the wheel-path
# image containers linked rather than copied (a program write replaces a
# picture file, it never writes into one, and a container is only read and
# deleted), every other file copied. The options name the copy's folder.
set -u
make_only=0
if [ "$1" = "--make" ]; then make_only=1; shift; fi
make_sample=$1
dest=${2:-}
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
[ $make_only = 0 ] || exit 0
# Everything linked, then the files that are no pictures copied over their
# links in one go.
if cp -al "$shared" "$dest" 2>/dev/null; then
  (cd "$shared" && find . -type f ! -name '*.jpg' ! -name '*.ima' -print0 |
    xargs -0 -r cp -p --remove-destination --parents -t "$dest") || exit 1
else
  rm -rf "$dest"
  cp -a "$shared" "$dest" || exit 1
fi
sed -i "s|$shared/|$dest/|g" "$dest/option32.dat" || exit 1
# The van's day logs name the data folder too.
for log in "$dest"/drive_c/*.pro; do
  [ -f "$log" ] || continue
  sed -i "s|$shared/|$dest/|g" "$log" || exit 1
done
