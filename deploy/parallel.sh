#!/bin/bash
# Every request file of a folder as a batch of its own, side by side on one
# host: one job per core (a batch takes about one core and 170 MB), each
# started only while 170 MB are free and ended after an hour. Each log
# (*.rep) is kept beside its request; the exit code is the number of jobs
# that failed.
#   parallel.sh REQUEST_FOLDER PROGRAM_FOLDER
requests=$(realpath "${1:?request folder}")
program=$(realpath "${2:?program folder (it holds option32.dat)}")
export program
ls "$requests"/*.kvr | parallel --will-cite --jobs 100% --memfree 170M --timeout 3600 '
  request={}
  [ -f "$request" ] || { echo "korvane: no request file $request" >&2; exit 2; }
  job=$(mktemp -d) && mkdir "$job/c" "$job/run" && chmod 700 "$job/run" &&
  cp "$request" "$job/c/batch.kvr" && cd "$program" &&
  KORVANE_DRIVES="C=$job/c" XDG_RUNTIME_DIR="$job/run" QT_QPA_PLATFORM=offscreen korvane
  code=$?
  cp "$job/c/batch.rep" "${request%.kvr}.rep" || { echo "korvane: no log of $request" >&2; [ $code -ne 0 ] || code=1; }
  rm -rf "$job"; exit $code'
