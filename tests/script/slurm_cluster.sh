#!/usr/bin/env bash
# A Slurm cluster of one node for the tests, all of it in one folder: a
# munge key and munged of its own, a slurm.conf, slurmctld and slurmd, each
# listening on 127.0.0.1 only, on ports no other program holds.
#   slurm_cluster.sh start FOLDER   # the cluster up, its node idle
#   slurm_cluster.sh stop FOLDER    # every daemon it started ended
# Clients take the cluster with SLURM_CONF=FOLDER/slurm.conf. Where a daemon
# cannot start, start still ends with 0 and leaves the reason in
# FOLDER/unavailable, which the tests read to skip, saying why.
set -u
what=${1:?start or stop}
dir=${2:?folder}

stop() {
  local name pid
  for name in slurmd slurmctld munged; do
    [ -f "$dir/$name.pid" ] || continue
    pid=$(cat "$dir/$name.pid")
    if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
      # Ended once the process is gone (a daemon is no child of ours).
      local limit=$((SECONDS + 60))
      while kill -0 "$pid" 2>/dev/null && [ "$(ps -o stat= -p "$pid" 2>/dev/null | cut -c1)" != Z ] &&
        [ $SECONDS -lt $limit ]; do
        read -rt 0.05 <> <(:) || true
      done
      kill -0 "$pid" 2>/dev/null && [ "$(ps -o stat= -p "$pid" | cut -c1)" != Z ] && kill -9 "$pid" 2>/dev/null
    fi
    rm -f "$dir/$name.pid"
  done
}

unavailable() {
  echo "$*" >"$dir/unavailable"
  echo "no Slurm cluster: $*"
  stop
  exit 0
}

if [ "$what" = stop ]; then
  [ -d "$dir" ] && stop
  exit 0
fi

[ -d "$dir" ] && stop
rm -rf "$dir"
mkdir -p "$dir/state" "$dir/spool" || exit 1
dir=$(cd "$dir" && pwd)
chmod 755 "$dir"
for p in munged slurmctld slurmd sinfo sbatch; do
  command -v "$p" >/dev/null || PATH="$PATH:/usr/sbin" command -v "$p" >/dev/null ||
    unavailable "$p is not installed (scripts/setup.sh installs slurm-wlm and munge)"
done
PATH="$PATH:/usr/sbin"
[ "$(id -u)" -eq 0 ] || unavailable "slurmd starts jobs only as root here, and this is $(id -un)"
[ ${#dir} -le 90 ] || unavailable "the folder's path is too long for a socket: $dir"

# Two ports that nothing listens on.
taken=$(ss -Htln 2>/dev/null | awk '{print $4}' | sed 's/.*://')
port=$((20000 + ($$ * 7) % 9000))
ports=()
while [ ${#ports[@]} -lt 2 ]; do
  grep -qx "$port" <<<"$taken" || ports+=("$port")
  port=$((port + 1))
done

dd if=/dev/urandom of="$dir/munge.key" bs=1024 count=1 2>/dev/null && chmod 600 "$dir/munge.key" || exit 1
cat >"$dir/slurm.conf" <<END
ClusterName=korvanetest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
CommunicationParameters=NoCtldInAddrAny,NoInAddrAny
AuthType=auth/munge
AuthInfo=socket=$dir/munge.socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SlurmdParameters=config_overrides
ReturnToService=2
MinJobAge=3600
NodeName=kvnode NodeAddr=127.0.0.1 NodeHostname=localhost CPUs=4 RealMemory=2048 State=UNKNOWN
PartitionName=korvane Nodes=kvnode Default=YES MaxTime=INFINITE State=UP
END
export SLURM_CONF="$dir/slurm.conf"

munged --force --socket="$dir/munge.socket" --key-file="$dir/munge.key" --log-file="$dir/munged.log" \
  --pid-file="$dir/munged.pid" --seed-file="$dir/munged.seed" >"$dir/munged.out" 2>&1 ||
  unavailable "munged did not start: $(cat "$dir/munged.out")"
munge -S "$dir/munge.socket" -n 2>"$dir/munge.err" | unmunge -S "$dir/munge.socket" >/dev/null 2>>"$dir/munge.err" ||
  unavailable "munged does not answer: $(cat "$dir/munge.err")"
slurmctld >"$dir/slurmctld.out" 2>&1 || unavailable "slurmctld did not start: $(cat "$dir/slurmctld.out"; tail -3 "$dir/slurmctld.log")"
slurmd -N kvnode >"$dir/slurmd.out" 2>&1 || unavailable "slurmd did not start: $(cat "$dir/slurmd.out"; tail -3 "$dir/slurmd.log")"

# Up once the node has registered and takes jobs. (The limit only ends a
# start that would never come.)
limit=$((SECONDS + 120))
until [ "$(sinfo -h -n kvnode -o %t 2>/dev/null)" = idle ]; do
  for name in slurmctld slurmd; do
    pid=$(cat "$dir/$name.pid" 2>/dev/null)
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || unavailable "$name ended: $(tail -3 "$dir/$name.log")"
  done
  [ $SECONDS -lt $limit ] || unavailable "the node did not register: $(sinfo -h -n kvnode -o %t 2>&1; tail -3 "$dir/slurmd.log")"
  read -rt 0.1 <> <(:) || true
done
echo "a Slurm cluster of one node: SLURM_CONF=$SLURM_CONF (ports ${ports[*]} on 127.0.0.1)"
