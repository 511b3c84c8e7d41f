#!/usr/bin/env bash
# Runs one fuzz target: every seed of its corpus once, then (for SECONDS > 0)
# a bounded run that starts from the seeds. New inputs stay in a temporary
# folder; a crash, a sanitizer report or a hang fails the run and leaves
# its input in ARTIFACTS.
#   run_fuzz.sh TARGET CORPUS SECONDS [ARTIFACTS] [libFuzzer flags ...]
set -uo pipefail
target=$1 corpus=$2 seconds=$3
artifacts=${4:-$PWD/fuzz-artifacts}
shift $(( $# >= 4 ? 4 : 3 ))
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
name=$(basename "$target")
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"

mapfile -t seeds < <(find "$corpus" -type f | sort)
if [ ${#seeds[@]} -eq 0 ]; then
  echo "no seeds in $corpus"
  exit 1
fi
if ! "$target" -timeout=20 -artifact_prefix="$artifacts/$name-" "$@" "${seeds[@]}" >"$work/seeds.log" 2>&1; then
  tail -n 60 "$work/seeds.log"
  echo "FAILED: $name on its seeds"
  exit 1
fi
echo "$name: ${#seeds[@]} seeds run"

if [ "$seconds" -gt 0 ]; then
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$name-" "$@" "$work/corpus" "$corpus" >"$work/run.log" 2>&1; then
    tail -n 60 "$work/run.log"
    echo "FAILED: $name in its bounded run (input kept in $artifacts)"
    exit 1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/run.log" | tr '\n' ' '
  echo
fi
exit 0
