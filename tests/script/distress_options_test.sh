#!/usr/bin/env bash
# The operator number and the distress overlay options set from the
# Distress menu are what the options file keeps: one run sets them through
# both dialogs (one radio click per option) and quits, and the saved values
# are read back from the file.
#   distress_options_test.sh KORVANE MAKE_SAMPLE
set -u
korvane=$1
make_sample=$2
. "$(dirname "$0")/sample_work.sh"
sample_work --cd

# Operator; outline, names, dash, compare, first, second, all, shown;
# wheel-path lines, no-distress-only, distress-only.
saved() {
  echo "$(value 4024) $(value 4304) $(value 4318) $(value 4340) $(value 4332) $(value 4333) $(value 4334)" \
    "$(value 4341) $(value 4342) $(value 4345) $(value 4343) $(value 4344)"
}

cat >"$work/first.kvs" <<'SCRIPT'
PRESS 7
COMMAND 40265
SET 2354 42
PRESS 1
COMMAND 40272
CHECK 2443 1
CHECK 2446 1
CHECK 2447 1
CHECK 2449 1
SET 2437 17
SET 2438 18
CHECK 2453 1
SET 2441 19
CHECK 2451 1
CHECK 2455 1
CHECK 2457 1
PRESS 1
QUIT
SCRIPT
KORVANE_SCRIPT="$work/first.kvs" timeout "$run_limit" "$korvane" 2>"$work/first.err" || { cat "$work/first.err"; exit 1; }
for d in ID_DISTRESS_OPERATOR ID_DISTRESS_BOX_OPTIONS; do
  grep -q "^DIALOG $d" "$work/first.err" || { echo "the Distress menu opened no $d"; cat "$work/first.err"; exit 1; }
done
want="42 2 0 1 1 17 18 0 19 1 0 1"
[ "$(saved)" = "$want" ] || { echo "saved '$(saved)', expected '$want'"; exit 1; }

# A refused operator number keeps the one saved.
printf 'COMMAND 40265\nSET 2354 256\nPRESS 1\nQUIT\n' >"$work/second.kvs"
KORVANE_SCRIPT="$work/second.kvs" timeout "$run_limit" "$korvane" 2>"$work/second.err" || { cat "$work/second.err"; exit 1; }
grep -q '^MESSAGE |ERROR. Invalid Operator Number 256$' "$work/second.err" || { echo "no refusal"; cat "$work/second.err"; exit 1; }
[ "$(saved)" = "$want" ] || { echo "after the refusal '$(saved)', expected '$want'"; exit 1; }
if grep -q '^SCRIPT ' "$work"/*.err; then grep '^SCRIPT ' "$work"/*.err; exit 1; fi
echo "ok: operator and overlay options '$want' saved"
