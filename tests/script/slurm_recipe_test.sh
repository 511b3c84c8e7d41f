#!/usr/bin/env bash
# The README's Slurm job array (deploy/korvane.sbatch) submitted with sbatch
# to the Slurm cluster of this machine, as the README writes it, over five
# tasks: two requests of the sample that end well, one whose batch writes an
# error line (an IRI severity configuration that is not there), a refused
# one, and a task with no request file. Each task must keep its batch's log
# beside its request and its own Slurm output, end with the code the README
# gives (0, 0, 1, 2, and 2 at once, korvane never started, for the task
# with no request), and leave in its data folder what the same requests
# leave when the script's tasks run one after the other in a shell.
# The cluster is the one-node cluster of slurm_cluster.sh that ctest starts
# for it (fixture slurm; KORVANE_SLURM_DIR its folder), or, with no
# KORVANE_SLURM_DIR, the machine's own. Where that cluster could not start,
# or the machine has none that answers, the test is skipped, saying why:
# exit 77.
#   slurm_recipe_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
here=$(cd "$(dirname "$0")" && pwd)
script="$here/../../deploy/korvane.sbatch"

if [ -n "${KORVANE_SLURM_DIR:-}" ]; then
  if [ -f "$KORVANE_SLURM_DIR/unavailable" ]; then
    echo "skipped: the test's Slurm cluster did not start: $(cat "$KORVANE_SLURM_DIR/unavailable")"
    exit 77
  fi
  export SLURM_CONF="$KORVANE_SLURM_DIR/slurm.conf"
  [ -f "$SLURM_CONF" ] || { echo "FAILED: no $SLURM_CONF (the fixture slurm.start did not run)"; exit 1; }
fi
if ! command -v sbatch >/dev/null || ! command -v sinfo >/dev/null; then
  echo "skipped: no Slurm on this machine (sbatch, sinfo)"
  exit 77
fi
# A node that answers and takes jobs.
nodes=$(timeout 60 sinfo -h -r -o '%t' 2>&1)
if ! grep -qE '^(idle|mix|alloc|comp)' <<<"$nodes"; then
  echo "skipped: no Slurm cluster answers on this machine (sinfo: $(head -1 <<<"$nodes"))"
  exit 77
fi

work=$(mktemp -d)
job_id=""
trap '[ -n "$job_id" ] && scancel "$job_id" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  for f in "$work"/out "$work"/stderr "$work"/slurm-*.out "$work"/requests/*.rep "$work"/started; do
    [ -f "$f" ] && { echo "--- $f"; cat "$f"; }
  done
  exit 1
}
. "$here/script_env.sh"
# korvane is found on the PATH, as installed; each start is noted with the
# task it ran for.
mkdir -p "$work/bin"
cat >"$work/bin/korvane" <<END
#!/bin/sh
echo "task \${SLURM_ARRAY_TASK_ID:-none}" >>"$work/started"
exec "$korvane" "\$@"
END
chmod +x "$work/bin/korvane"
export PATH="$work/bin:$PATH"

request() {  # first word, data folder, IRI configuration
  printf '%s\r\nDataPath %s\r\nDatabase SAMPLE.sec\r\nConfig proc.cf1\r\n' "$1" "$2"
  printf 'Start 1\r\nEnd 2\r\nDistance NO\r\nRaw YES\r\nUpdate YES\r\nReport proc.cf1 report.txt\r\n'
  for _ in $(seq 9); do printf 'Report NA NA\r\n'; done
  printf 'IRI %s\r\nRutting NA\r\nTexture NA\r\nFaulting NA\r\nExit YES\r\nRemove NO\r\n' "$3"
}
# The program folder, a sample of its own for each request that runs, and
# the requests by name order: "set 1", "set 2", "set 3", "wrong".
"$here/sample_copy.sh" "$make_sample" "$work/program" || fail "sample copy"
fresh_requests() {
  rm -rf "$work/requests" "$work"/s[123] "$work/started"
  mkdir -p "$work/requests"
  for n in 1 2 3; do
    "$here/sample_copy.sh" "$make_sample" "$work/s$n" || fail "sample copy"
    cp "$work/s$n/option32.dat" "$work/s$n/DATA/proc.cf1"
    touch -r "$work/s$n/DATA/SAMPLE.sec" "$work/s$n/DATA/proc.cf1"
  done
  request KORVANEIIOPTIONS "$work/s1/DATA/" IRISEV.cf1 >"$work/requests/set 1.kvr"
  request KORVANEIIOPTIONS "$work/s2/DATA/" NA >"$work/requests/set 2.kvr"
  request KORVANEIIOPTIONS "$work/s3/DATA/" NOSUCH.cf1 >"$work/requests/set 3.kvr"
  request KORVANEIOPTIONX "$work/s1/DATA/" NA >"$work/requests/wrong.kvr"
  touch "$work/stamp"
}
# What the tasks wrote: every file of the data folders and the request
# folder that the runs made or changed (newer than the stamp made once
# the requests were in place), with its digest.
outputs() {
  (cd "$work" && find s1/DATA s2/DATA s3/DATA requests -type f -newer stamp ! -name '*.kvr' | LC_ALL=C sort |
    while read -r f; do printf '%s %s\n' "$f" "$(md5sum <"$f" | cut -d' ' -f1)"; done)
}

# 1. The tasks one after the other, as a shell runs the script.
fresh_requests
for t in 0 1 2 3 4; do
  (cd "$work" && SLURM_ARRAY_TASK_ID=$t bash "$script" requests program >"$work/out" 2>"$work/stderr")
done
outputs >"$work/serial.list"
for want in 's1/DATA/SAMPLE.sec' 's1/DATA/report.txt' 's2/DATA/SAMPLE.sec' 'requests/set 1.rep' 'requests/set 2.rep' \
  'requests/set 3.rep' 'requests/wrong.rep'; do
  grep -qF "$want " "$work/serial.list" || fail "the tasks run one after the other wrote no $want"
done

# 2. The same requests as a job array on the cluster, submitted as the
#    README writes it (sbatch waits for the array to end).
fresh_requests
(cd "$work" && sbatch --wait --array=0-4 "$script" requests program >"$work/out" 2>"$work/stderr")
code=$?
job_id=$(sed -n 's/^Submitted batch job \([0-9]*\).*/\1/p' "$work/out")
[ -n "$job_id" ] || fail "sbatch submitted no job"
[ $code -eq 2 ] || fail "sbatch --wait: exit $code, not 2 (the highest of the tasks' codes)"

# Each task's exit code and state, from the accounting (sacct) or, on a
# cluster that keeps none, from the controller.
task_end() {  # task: "CODE STATE"
  local line tries=0
  while :; do
    if line=$(sacct -n -X -P -j "${job_id}_$1" -o ExitCode,State 2>/dev/null | head -1) && [ -n "$line" ]; then
      line="${line%%:*} ${line##*|}"
    else
      line=$(scontrol -o show job "${job_id}_$1" 2>/dev/null |
        sed -n 's/.*JobState=\([A-Z_]*\).*ExitCode=\([0-9]*\):.*/\2 \1/p')
    fi
    case "$line" in *" COMPLETED" | *" FAILED" | *" TIMEOUT" | *" CANCELLED"* | *" OUT_OF_MEMORY" | *" NODE_FAIL") break ;; esac
    tries=$((tries + 1))
    [ $tries -le 100 ] || break
    read -rt 0.2 <> <(:) || true
  done
  echo "$line"
}
wants=("0 COMPLETED" "0 COMPLETED" "1 FAILED" "2 FAILED" "2 FAILED")
for t in 0 1 2 3 4; do
  got=$(task_end $t)
  echo "task $t: $got"
  [ "$got" = "${wants[$t]}" ] || fail "slurm: task $t ended '$got', not '${wants[$t]}'"
  [ -f "$work/slurm-${job_id}_$t.out" ] || fail "slurm: task $t left no output of its own"
done
for t in 0 1 2 3; do
  grep -q 'korvane: no' "$work/slurm-${job_id}_$t.out" && fail "slurm: task $t lost its request or its log"
done
grep -qxF 'korvane: no request file for task 4' "$work/slurm-${job_id}_4.out" ||
  fail "slurm: task 4 does not say it has no request file"
grep -qx 'task 4' "$work/started" && fail "slurm: task 4 started korvane without a request"
[ "$(LC_ALL=C sort "$work/started" | tr '\n' ' ')" = "task 0 task 1 task 2 task 3 " ] ||
  fail "slurm: korvane started for other tasks than 0 to 3: $(tr '\n' ' ' <"$work/started")"

# Every log beside its request, each its batch's.
for n in 1 2 3; do
  tr -d '\r' <"$work/requests/set $n.rep" | grep -qx "Data Path=$work/s$n/DATA/" ||
    fail "slurm: the log of set $n is not its batch's"
done
tr -d '\r' <"$work/requests/set 3.rep" | grep -q '^ERROR. Cant open configuration file .*NOSUCH.cf1' ||
  fail "slurm: the log of set 3 does not give its error line"
tr -d '\r' <"$work/requests/wrong.rep" | grep -qx 'The first word of a request is KORVANEIIOPTIONS or KORVANEIOPTIONS.' ||
  fail "slurm: the log of the refused request does not say why"
grep -qF '!42!10007!0!0!' "$work/s1/DATA/SAMPLE.sec" || fail "slurm: set 1's batch wrote no IRI shares"

# What the array left is what the tasks one after the other left.
outputs >"$work/slurm.list"
diff -u "$work/serial.list" "$work/slurm.list" || fail "the array's tasks left other files than the tasks one after the other"
job_id=""
echo "ok: the Slurm array ran as the README writes it: codes 0 0 1 2 2, every log kept, the outputs of a run one after the other"
