#!/usr/bin/env bash
# A 4-point scan as a Slurm job array on a one-node cluster started here: a
# munge daemon and slurmctld/slurmd on loopback, configured in a temporary
# folder, run as the current user. The daemons this script started are
# stopped at the end, also on failure.
#
#   slurm_scan.sh TESSMAR RUNFILE WORKDIR
#
# Exit status 77 (CTest's SKIP_RETURN_CODE) with the reason when Slurm cannot
# run here: the programs are missing (scripts/install-deps.sh installs them)
# or the daemons do not come up.
set -uo pipefail
tessmar=$1
runfile=$2
work=$3

skip() {
  echo "SKIP: $*"
  exit 77
}
for p in munged mungekey slurmctld slurmd sbatch squeue sinfo; do
  command -v "$p" >/dev/null || skip "$p is not installed (scripts/install-deps.sh installs slurm-wlm and munge)"
done

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
cluster=$work/cluster
mkdir -p "$cluster"/{state,spool,log}
chmod 711 "$cluster"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  done
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$cluster"/log/*.log; do echo "== $f"; tail -20 "$f"; done
  exit 1
}

# A free TCP port on loopback for each daemon.
free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
ctld_port=$(free_port)
slurmd_port=$(free_port)
while [ "$slurmd_port" = "$ctld_port" ]; do slurmd_port=$(free_port); done

# munge: its own key, socket and files.
mungekey -c -k "$cluster/munge.key" -b 1024 || skip "mungekey cannot create a key"
chmod 600 "$cluster/munge.key"
socket=$cluster/munge.socket
munged -F -f --key-file="$cluster/munge.key" --socket="$socket" \
  --pid-file="$cluster/munged.pid" --log-file="$cluster/log/munged.log" \
  --seed-file="$cluster/munged.seed" >>"$cluster/log/munged.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || skip "munged did not start: $(tail -3 "$cluster/log/munged.log" 2>/dev/null)"

user=$(id -un)
node=$(hostname -s)
cpus=$(nproc)
cat >"$cluster/slurm.conf" <<CONF
ClusterName=tessmar-test
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/log/slurmctld.log
SlurmdLogFile=$cluster/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/builtin
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
SlurmdTimeout=30
InactiveLimit=0
KillWait=5
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=scan Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$cluster/slurm.conf

slurmctld -D -i -f "$SLURM_CONF" >>"$cluster/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" -N "$node" >>"$cluster/log/slurmd.out" 2>&1 &
pids+=($!)

# The node idle within 60 s.
up=""
for _ in $(seq 120); do
  state=$(sinfo -h -n "$node" -o %t 2>/dev/null)
  case "$state" in idle*) up=1; break ;; esac
  sleep 0.5
done
if [ -z "$up" ]; then
  echo "slurmctld: $(tail -5 "$cluster/log/slurmctld.log" 2>/dev/null)"
  echo "slurmd: $(tail -5 "$cluster/log/slurmd.log" 2>/dev/null) $(tail -5 "$cluster/log/slurmd.out" 2>/dev/null)"
  skip "the one-node cluster did not come up (node state: '${state:-none}')"
fi

# The scan, submitted.
out=$("$tessmar" scan "$runfile" --vary source.AEdit=10,20,30,40 -o "$work/scan" --slurm \
  --partition scan --time 00:05:00 --submit) || fail "tessmar scan --slurm --submit: $out"
echo "$out"
job=$(echo "$out" | sed -n 's/^Submitted job array \([0-9][0-9]*\)$/\1/p')
[ -n "$job" ] || fail "no job id in: $out"
grep -q '^#SBATCH --array=0-3$' "$work/scan/scan.sbatch" || fail "scan.sbatch has no --array=0-3"

# The array finished within 180 s.
finished=""
for _ in $(seq 360); do
  if [ -z "$(squeue -h -j "$job" 2>/dev/null)" ]; then finished=1; break; fi
  sleep 0.5
done
[ -n "$finished" ] || fail "job array $job still queued or running after 180 s: $(squeue -j "$job")"

"$tessmar" collect "$work/scan" --column "Lx0-x_g[nm]" -o "$work/table.csv" || fail "collect failed"
cat "$work/table.csv"
[ "$(wc -l <"$work/table.csv")" -eq 5 ] || fail "the table has not 4 rows"
[ "$(grep -c ',done,' "$work/table.csv")" -eq 4 ] || fail "not every point is done"
# A stronger pulse carves a deeper crater: the final Lx0-x_g falls with AEdit.
awk -F, 'NR > 1 { v = $4 + 0; if (NR > 2 && !(v < prev)) bad = 1; prev = v }
         END { exit bad }' "$work/table.csv" || fail "Lx0-x_g[nm] does not fall with the fluence"
echo "slurm scan: 4 points done as job array $job"
