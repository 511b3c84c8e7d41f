#!/bin/bash
# A Slurm job array, one task per request file of a folder (by name order):
#   sbatch --array=0-11 korvane.sbatch /srv/survey/requests /srv/korvane
# (the second folder a program folder: it holds option32.dat). One core and
# 256 MB for each task (a batch takes about 170 MB), ended after an hour;
# each log (*.rep) is kept beside its request; the task's exit code is the
# batch's.
#SBATCH --job-name=korvane
#SBATCH --cpus-per-task=1
#SBATCH --mem=256M
#SBATCH --time=01:00:00
requests=("$(realpath "${1:?request folder}")"/*.kvr)
program=$(realpath "${2:?program folder}")
request=${requests[$SLURM_ARRAY_TASK_ID]}
[ -f "$request" ] || { echo "korvane: no request file for task $SLURM_ARRAY_TASK_ID" >&2; exit 2; }
job=$(mktemp -d) && mkdir "$job/c" "$job/run" && chmod 700 "$job/run" || exit 3
cp "$request" "$job/c/batch.kvr" && cd "$program" || exit 3
KORVANE_DRIVES="C=$job/c" XDG_RUNTIME_DIR="$job/run" QT_QPA_PLATFORM=offscreen korvane
code=$?
cp "$job/c/batch.rep" "${request%.kvr}.rep" || { echo "korvane: no log of $request" >&2; [ $code -ne 0 ] || code=1; }
rm -rf "$job"
exit $code
