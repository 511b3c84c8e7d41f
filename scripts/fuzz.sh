#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer and UndefinedBehavior-
# Sanitizer) into build-fuzz/ and runs them: every target over its seeds,
# then a bounded run of KORVANE_FUZZ_SECONDS (5) seconds each, the harness
# tests and the reader tests under the sanitizers.
#   scripts/fuzz.sh                 # what the test command runs
#   KORVANE_FUZZ_SECONDS=600 scripts/fuzz.sh -R fuzz.gyro   # one target, longer
# Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${KORVANE_FUZZ_SECONDS:-5}
if [ ! -f "$root/build-fuzz/build.ninja" ]; then
  cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF -DKORVANE_FUZZ_SECONDS="$seconds"
else
  cmake "$root/build-fuzz" -DKORVANE_FUZZ_SECONDS="$seconds" >/dev/null
fi
# Only the readers, the one fuzzing program and the sanitized tests; as many
# compilers at once as the machine has cores, or KORVANE_JOBS.
cmake --build "$root/build-fuzz" --parallel "${KORVANE_JOBS:-$(nproc)}" --target fuzzing
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cd "$root/build-fuzz"
ctest --output-on-failure --parallel "$(nproc)" "$@"
