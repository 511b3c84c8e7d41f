#!/bin/sh
# Every request file of a folder (by name order) as an index of the Job of
# korvane-job.yaml beside this script: the ConfigMap korvane-requests made
# anew from the files as 0.kvr, 1.kvr, ... and the Job applied with
# completions set to their number. Prints which index is which request.
#   korvane-job.sh REQUEST_FOLDER
set -eu
folder=${1:?request folder}
job=$(dirname "$0")/korvane-job.yaml
set --
i=0
for f in "$folder"/*.kvr; do
  [ -f "$f" ] || continue
  set -- "$@" "--from-file=$i.kvr=$f"
  echo "$i: $f"
  i=$((i + 1))
done
[ $i -gt 0 ] || { echo "korvane: no request file in $folder" >&2; exit 2; }
kubectl delete job korvane-batches --ignore-not-found
kubectl delete configmap korvane-requests --ignore-not-found
kubectl create configmap korvane-requests "$@"
sed "s/^  completions: [0-9]*\$/  completions: $i/" "$job" | kubectl apply -f -
