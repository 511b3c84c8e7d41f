#!/bin/sh
# Every request file of a folder (by name order) as an index of the Job of
# korvane-job.yaml beside this script: the requests read and copied first
# as 0.kvr, 1.kvr, ... into a folder of their own, with requests.txt, which
# says which index is which request (the pods keep it beside their logs),
# then the ConfigMap korvane-requests made anew from that folder and the
# Job applied with completions set to their number. A request that cannot
# be read, or more than a ConfigMap holds, is refused before anything is
# deleted. A Job that still runs is replaced only with --replace or a yes
# on a terminal. Prints which index is which request.
#   korvane-job.sh [--replace] REQUEST_FOLDER
set -eu
replace=0
if [ "${1:-}" = --replace ]; then replace=1; shift; fi
folder=${1:?request folder}
job=$(dirname "$0")/korvane-job.yaml
requests=$(mktemp -d)
trap 'rm -rf "$requests"' EXIT
i=0
for f in "$folder"/*.kvr; do
  [ -e "$f" ] || [ -L "$f" ] || continue
  if [ ! -f "$f" ] || ! cp "$f" "$requests/$i.kvr" 2>/dev/null; then
    echo "korvane: $f is no request file that can be read; nothing submitted" >&2
    exit 2
  fi
  echo "$i: $f" >>"$requests/requests.txt"
  i=$((i + 1))
done
[ $i -gt 0 ] || { echo "korvane: no request file in $folder" >&2; exit 2; }
bytes=$(cat "$requests"/* | wc -c)
[ "$bytes" -le 1000000 ] ||
  { echo "korvane: the requests hold $bytes bytes, more than a ConfigMap holds (1 MB); nothing submitted" >&2; exit 2; }
state=$(kubectl get job korvane-batches --ignore-not-found \
  -o 'jsonpath={.metadata.name} {.status.conditions[?(@.status=="True")].type}')
case " $state " in
  "  " | *" Complete "* | *" Failed "*) ;;
  *)
    if [ $replace = 0 ]; then
      if [ -t 0 ]; then
        printf 'korvane: the Job korvane-batches is still running. Replace it? [y/N] ' >&2
        read -r answer || answer=
      else
        answer=
        echo "korvane: the Job korvane-batches is still running; --replace replaces it" >&2
      fi
      case $answer in
        y | Y | yes) ;;
        *) echo "korvane: nothing submitted" >&2; exit 1 ;;
      esac
    fi
    ;;
esac
cat "$requests/requests.txt"
kubectl delete job korvane-batches --ignore-not-found
kubectl delete configmap korvane-requests --ignore-not-found
kubectl create configmap korvane-requests --from-file="$requests"
sed "s/^  completions: [0-9]*\$/  completions: $i/" "$job" | kubectl apply -f -
