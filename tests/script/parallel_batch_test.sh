#!/usr/bin/env bash
# Many sets at once, as the README shows it: three batches of the sample
# under GNU parallel, each job with its own data folder, its own drive C
# (KORVANE_DRIVES) and its own runtime folder (XDG_RUNTIME_DIR). Every job
# must end with 0 and leave what one run alone leaves, byte for byte.
#   parallel_batch_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  for f in "$work"/*/drive_c/batch.rep "$work"/*/stderr "$work"/*.list; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
. "$(dirname "$0")/script_env.sh"

# One job: a sample of its own, the request on its drive C, one run of
# korvane; its exit code is the job's.
cat >"$work/job.sh" <<END
#!/usr/bin/env bash
set -u
dir="$work/\$1"
mkdir -p "\$dir/drive_c" "\$dir/run" "\$dir/temp"
chmod 700 "\$dir/run"
"$(dirname "$0")/sample_copy.sh" "$make_sample" "\$dir/sample" || exit 90
data="\$dir/sample/DATA/"
cp "\$dir/sample/option32.dat" "\$data/proc.cf1"
{
  printf 'KORVANEIIOPTIONS\r\nDataPath %s\r\nDatabase SAMPLE.sec\r\nConfig proc.cf1\r\n' "\$data"
  printf 'Start 1\r\nEnd 2\r\nDistance NO\r\nRaw YES\r\nUpdate YES\r\nReport proc.cf1 report.txt\r\n'
  for _ in \$(seq 9); do printf 'Report NA NA\r\n'; done
  printf 'IRI IRISEV.cf1\r\nRutting NA\r\nTexture NA\r\nFaulting NA\r\nExit YES\r\nRemove YES\r\n'
} >"\$dir/drive_c/batch.kvr"
touch "\$dir/started"
cd "\$dir/sample" &&
  KORVANE_DRIVES="C=\$dir/drive_c" XDG_RUNTIME_DIR="\$dir/run" TEMP="\$dir/temp" \
  timeout "$run_limit" "$korvane" 2>"\$dir/stderr"
END
chmod +x "$work/job.sh"

# What a job wrote: every file of its data folder and drive C that the run
# made or changed, with its digest, the job's own folder written as JOB.
outputs() {  # job
  local dir="$work/$1"
  (cd "$dir" && find sample/DATA drive_c -type f -newer started | LC_ALL=C sort | while read -r f; do
    printf '%s %s\n' "$f" "$(sed "s|$dir/|JOB/|g" "$f" | md5sum | cut -d' ' -f1)"
  done) >"$work/$1.list"
}

"$work/job.sh" alone || fail "the run alone exited with $?"
outputs alone
grep -q '^sample/DATA/report.txt ' "$work/alone.list" || fail "the run alone wrote no sensor report"
grep -q '^sample/DATA/SAMPLE.sec ' "$work/alone.list" || fail "the run alone saved no database"
grep -qF '!42!10007!0!0!' "$work/alone/sample/DATA/SAMPLE.sec" || fail "the run alone wrote no IRI shares"

parallel --will-cite --jobs 3 "$work/job.sh" ::: job1 job2 job3 || fail "$? of the jobs under parallel failed"
for job in job1 job2 job3; do
  outputs "$job"
  diff -u "$work/alone.list" "$work/$job.list" || fail "$job left other files than the run alone"
done
echo "ok: three batches under parallel leave what one run alone leaves"
