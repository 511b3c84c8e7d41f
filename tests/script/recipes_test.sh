#!/usr/bin/env bash
# The README's recipes for many batches, run as written: deploy/parallel.sh
# under GNU parallel, the tasks of the Slurm array script as a shell runs
# them (slurm_recipe_test.sh submits them to a cluster) and the command of
# the Kubernetes pod, each over requests of the sample with a refused
# request and a missing one among them. Every log is kept
# beside its request; a missing request starts no korvane; the exit codes
# say how each went. The README shows each file whole.
#   recipes_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
here=$(cd "$(dirname "$0")" && pwd)
deploy="$here/../../deploy"
readme="$here/../../README.md"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  for f in "$work"/out "$work"/stderr "$work"/requests/*.rep "$work"/logs/*.rep; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
. "$here/script_env.sh"
# korvane is found on the PATH, as installed.
export PATH="$(dirname "$korvane"):$PATH"

# 1. The README holds each file whole, in a block of its own.
for f in parallel.sh korvane.sbatch korvane-job.yaml korvane-job.sh Dockerfile; do
  awk -v want="$deploy/$f" '
    BEGIN { while ((getline line < want) > 0) file = file line "\n" }
    /^```/ { if (inside) { if (block == file) found = 1; inside = 0 } else { inside = 1; block = "" } next }
    inside { block = block $0 "\n" }
    END { exit found ? 0 : 1 }' "$readme" || fail "the README does not show deploy/$f as it is"
done

# The program folder, and a sample of its own for each good request.
"$here/sample_copy.sh" "$make_sample" "$work/program" || fail "sample copy"
request() {  # first word, data folder
  printf '%s\r\nDataPath %s\r\nDatabase SAMPLE.sec\r\nConfig proc.cf1\r\n' "$1" "$2"
  printf 'Start 1\r\nEnd 2\r\nDistance NO\r\nRaw YES\r\nUpdate YES\r\n'
  for _ in $(seq 10); do printf 'Report NA NA\r\n'; done
  printf 'IRI NA\r\nRutting NA\r\nTexture NA\r\nFaulting NA\r\nExit YES\r\nRemove NO\r\n'
}
fresh_requests() {  # two good requests, each on a data folder of its own, and a refused one
  rm -rf "$work/requests" "$work/s1" "$work/s2"
  mkdir -p "$work/requests"
  for n in 1 2; do
    "$here/sample_copy.sh" "$make_sample" "$work/s$n" || fail "sample copy"
    cp "$work/s$n/option32.dat" "$work/s$n/DATA/proc.cf1"
    request KORVANEIIOPTIONS "$work/s$n/DATA/" >"$work/requests/set $n.kvr"
  done
  request KORVANEIOPTIONX "$work/s1/DATA/" >"$work/requests/wrong.kvr"
  cp "$work/s1/DATA/SAMPLE.sec" "$work/sample.sec"
}
check_logs() {  # NAME, then the logs of set 1, set 2 and the refused request
  local name=$1
  for n in 1 2; do
    [ -f "$2" ] || fail "$name: no log of set $n kept ($2)"
    tr -d '\r' <"$2" | grep -qx 'DATA FOUND in BATCH.KVR' || fail "$name: the log of set $n is not its batch's"
    tr -d '\r' <"$2" | grep -qx "Data Path=$work/s$n/DATA/" || fail "$name: the log of set $n is another's"
    cmp -s "$work/s$n/DATA/SAMPLE.sec" "$work/sample.sec" && fail "$name: the batch of set $n saved nothing"
    shift
  done
  [ -f "$2" ] || fail "$name: no log of the refused request kept ($2)"
  tr -d '\r' <"$2" | grep -qx 'The first word of a request is KORVANEIIOPTIONS or KORVANEIOPTIONS.' ||
    fail "$name: the log of the refused request does not say why"
}

# 2. GNU parallel: three jobs, one refused; the exit code counts it.
fresh_requests
(cd "$work" && "$deploy/parallel.sh" requests program >"$work/out" 2>"$work/stderr")
code=$?
[ $code -eq 1 ] || fail "parallel: exit $code, not 1 (one refused job)"
check_logs parallel "$work/requests/set 1.rep" "$work/requests/set 2.rep" "$work/requests/wrong.rep"

# 3. The Slurm array's tasks as a shell runs them: tasks 0 to 2 over the
#    same requests (by name: "set 1", "set 2", "wrong"), and task 3, which
#    has no request. (script.batch_recipes_slurm submits the array to a
#    Slurm cluster where this machine has one.)
fresh_requests
for t in 0 1 2 3; do
  want=0; [ $t -ge 2 ] && want=2
  (cd "$work" && SLURM_ARRAY_TASK_ID=$t bash "$deploy/korvane.sbatch" requests program >"$work/out" 2>"$work/stderr")
  code=$?
  [ $code -eq $want ] || fail "slurm task $t: exit $code, not $want"
done
grep -qxF 'korvane: no request file for task 3' "$work/stderr" || fail "slurm task 3: does not say it has no request"
check_logs slurm "$work/requests/set 1.rep" "$work/requests/set 2.rep" "$work/requests/wrong.rep"

# 4. The Kubernetes Job as a YAML parser reads it, and its pod's command
#    and environment started as the pod starts them, every volume's
#    mountPath moved under this test's folder (deploy_check.py) and the
#    image's program folder the sample's: the ConfigMap's 0.kvr and 1.kvr
#    (a good request and the refused one), no 2.kvr; the log folder not
#    there yet.
fresh_requests
rm -rf "$work/pod"
mkdir -p "$work/pod"
python3 "$here/deploy_check.py" pod "$deploy/korvane-job.yaml" "$work/pod" >"$work/out" 2>&1 ||
  fail "kubernetes: the Job: $(cat "$work/out")"
[ "$(cat "$work/pod/workdir")" = /srv/korvane/program ] || fail "kubernetes: the pod starts in $(cat "$work/pod/workdir"), not the image's program folder"
mapfile -d '' argv <"$work/pod/argv"
mapfile -d '' pod_env <"$work/pod/env"
volumes="$work/pod/volumes"
cp "$work/requests/set 1.kvr" "$volumes/request/0.kvr"
cp "$work/requests/wrong.kvr" "$volumes/request/1.kvr"
printf '0: requests/set 1.kvr\n1: requests/wrong.kvr\n' >"$volumes/request/requests.txt"
for index in 0 1 2; do
  want=0; [ $index -ge 1 ] && want=2
  rm -rf "$volumes/scratch"; mkdir "$volumes/scratch"
  (cd "$work/program" && env -u KORVANE_DRIVES -u XDG_RUNTIME_DIR "${pod_env[@]}" JOB_COMPLETION_INDEX=$index \
    "${argv[@]}" >"$work/out" 2>"$work/stderr")
  code=$?
  [ $code -eq $want ] || fail "kubernetes index $index: exit $code, not $want"
done
grep -qxF "korvane: no request file $volumes/request/2.kvr" "$work/stderr" || fail "kubernetes index 2: does not say it has no request"
[ ! -e "$volumes/survey/logs/2.rep" ] || fail "kubernetes index 2: a log for no request"
tr -d '\r' <"$volumes/survey/logs/0.rep" | grep -qx "Data Path=$work/s1/DATA/" || fail "kubernetes index 0: its log is not kept"
cmp -s "$work/s1/DATA/SAMPLE.sec" "$work/sample.sec" && fail "kubernetes index 0: the batch saved nothing"
tr -d '\r' <"$volumes/survey/logs/1.rep" | grep -qx 'The first word of a request is KORVANEIIOPTIONS or KORVANEIOPTIONS.' ||
  fail "kubernetes index 1: its log is not kept"
cmp -s "$volumes/request/requests.txt" "$volumes/survey/logs/requests.txt" ||
  fail "kubernetes: which index is which request is not kept beside the logs"

# 5. deploy/korvane-job.sh over the request folder, kubectl a stand-in that
#    notes what it is told, keeps the folder a ConfigMap is made from and
#    answers for the Job what "$work/kubectl/job" holds (nothing: there is
#    none). The ConfigMap holds every request by name order as 0.kvr, 1.kvr,
#    ... (a name with "," and "=" among them), and the list of which index
#    is which request; the Job applied is the file's with completions 4.
mkdir -p "$work/kubectl"
cat >"$work/kubectl/kubectl" <<END
#!/bin/sh
printf '%s\n' "\$*" >>"$work/kubectl/calls"
case "\$1 \$2" in
  "apply -f") cat >"$work/kubectl/applied" ;;
  "get job") cat "$work/kubectl/job" 2>/dev/null ;;
  "create configmap")
    for a in "\$@"; do
      case \$a in --from-file=*) cp -r "\${a#--from-file=}" "$work/kubectl/configmap" ;; esac
    done ;;
esac
exit 0
END
chmod +x "$work/kubectl/kubectl"
submit() {  # ARGUMENTS: korvane-job.sh started in $work, its input no terminal
  rm -rf "$work/kubectl/calls" "$work/kubectl/applied" "$work/kubectl/configmap"
  (cd "$work" && PATH="$work/kubectl:$PATH" "$deploy/korvane-job.sh" "$@" </dev/null >"$work/out" 2>"$work/stderr")
}
nothing_replaced() {  # WHEN
  ! grep -qE '^(delete|create|apply)' "$work/kubectl/calls" 2>/dev/null ||
    fail "korvane-job.sh $1: it went on: $(cat "$work/kubectl/calls")"
}
cp "$work/requests/set 2.kvr" "$work/requests/x=1,y.kvr"
submit requests || fail "korvane-job.sh: $(cat "$work/stderr")"
index="0: requests/set 1.kvr
1: requests/set 2.kvr
2: requests/wrong.kvr
3: requests/x=1,y.kvr"
[ "$(cat "$work/out")" = "$index" ] || fail "korvane-job.sh printed: $(cat "$work/out")"
[ "$(sed -n '1p' "$work/kubectl/calls")" = "get job korvane-batches --ignore-not-found -o jsonpath={.metadata.name} {.status.conditions[?(@.status==\"True\")].type}" ] ||
  fail "korvane-job.sh did not look for a running Job first: $(cat "$work/kubectl/calls")"
sed -n '2,4p' "$work/kubectl/calls" | sed 's/--from-file=.*/--from-file=FOLDER/' >"$work/calls"
printf '%s\n' "delete job korvane-batches --ignore-not-found" "delete configmap korvane-requests --ignore-not-found" \
  "create configmap korvane-requests --from-file=FOLDER" | cmp -s - "$work/calls" ||
  fail "korvane-job.sh made another ConfigMap: $(cat "$work/kubectl/calls")"
[ "$(ls "$work/kubectl/configmap" | tr '\n' ' ')" = "0.kvr 1.kvr 2.kvr 3.kvr requests.txt " ] ||
  fail "the ConfigMap holds $(ls "$work/kubectl/configmap")"
n=0
for f in "set 1" "set 2" wrong "x=1,y"; do
  cmp -s "$work/requests/$f.kvr" "$work/kubectl/configmap/$n.kvr" || fail "the ConfigMap's $n.kvr is not $f.kvr"
  n=$((n + 1))
done
[ "$(cat "$work/kubectl/configmap/requests.txt")" = "$index" ] || fail "the ConfigMap's requests.txt: $(cat "$work/kubectl/configmap/requests.txt")"
grep -qx 'apply -f -' "$work/kubectl/calls" || fail "korvane-job.sh applied no Job"
python3 "$here/deploy_check.py" applied "$deploy/korvane-job.yaml" 4 <"$work/kubectl/applied" >"$work/out" 2>&1 ||
  fail "korvane-job.sh: $(cat "$work/out")"

# A request that cannot be read whole (a link to nothing, a folder, one
# that no ConfigMap holds) is refused before anything is deleted.
for bad in gone dir big; do
  rm -rf "$work/bad" && cp -r "$work/requests" "$work/bad"
  case $bad in
    gone) ln -s "$work/nowhere.kvr" "$work/bad/$bad.kvr" ;;
    dir) mkdir "$work/bad/$bad.kvr" ;;
    big) head -c 1100000 /dev/zero | tr '\0' 'x' >"$work/bad/$bad.kvr" ;;
  esac
  submit bad
  code=$?
  [ $code -eq 2 ] || fail "korvane-job.sh over a bad request ($bad): exit $code, not 2"
  grep -qF "bad/$bad.kvr" "$work/stderr" || grep -q 'ConfigMap' "$work/stderr" ||
    fail "korvane-job.sh does not say which request is bad ($bad): $(cat "$work/stderr")"
  nothing_replaced "over a bad request ($bad)"
done

# A Job still running is replaced only when asked: with --replace, or a yes
# on a terminal; one that has ended is replaced without a word.
echo "korvane-batches " >"$work/kubectl/job"
submit requests
code=$?
[ $code -eq 1 ] || fail "korvane-job.sh over a running Job: exit $code, not 1"
grep -q -- '--replace' "$work/stderr" || fail "korvane-job.sh does not say how to replace the running Job: $(cat "$work/stderr")"
nothing_replaced "over a running Job"
submit --replace requests || fail "korvane-job.sh --replace: $(cat "$work/stderr")"
grep -qx 'apply -f -' "$work/kubectl/calls" || fail "korvane-job.sh --replace applied no Job"
for answer in n y; do
  rm -rf "$work/kubectl/calls" "$work/kubectl/applied" "$work/kubectl/configmap"
  printf '%s\n' "$answer" | script -qec "cd '$work' && PATH='$work/kubectl:$PATH' '$deploy/korvane-job.sh' requests" /dev/null >"$work/out" 2>&1
  code=$?
  grep -q 'still running' "$work/out" || fail "korvane-job.sh on a terminal does not ask: $(cat "$work/out")"
  if [ $answer = n ]; then
    [ $code -eq 1 ] || fail "korvane-job.sh answered no: exit $code, not 1"
    nothing_replaced "answered no"
  else
    [ $code -eq 0 ] || fail "korvane-job.sh answered yes: exit $code: $(cat "$work/out")"
    grep -qx 'apply -f -' "$work/kubectl/calls" || fail "korvane-job.sh answered yes applied no Job"
  fi
done
echo "korvane-batches SuccessCriteriaMet Complete" >"$work/kubectl/job"
submit requests || fail "korvane-job.sh over an ended Job: $(cat "$work/stderr")"
grep -qx 'apply -f -' "$work/kubectl/calls" || fail "korvane-job.sh over an ended Job applied no Job"
rm -f "$work/kubectl/job"

echo "ok: the batch recipes run as the README writes them and keep every log"
