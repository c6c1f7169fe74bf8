#!/usr/bin/env bash
# Runs the crash checks, which the test command leaves out for their length
# (81 s on 15 cores, 3.5 min on two): the catalogue killed at random moments
# of a re-import and clicks (bench_catalogue_kill_check), an export killed at
# random moments and two instances exporting into one folder at once
# (bench_export_crash_check crash and two). Builds them first; fails when one
# of them finds a fault.
#
#   crash-checks.sh [ROUNDS]   ROUNDS of the two-instance check, 3 by default
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
bash scripts/build.sh bench_catalogue_kill_check bench_export_crash_check
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()
run() {
  local name=$1
  shift
  echo "== $name"
  local start=$SECONDS
  "$@" || failed+=("$name")
  echo "== $name: $((SECONDS - start)) s"
}
run "catalogue kill" build/bench/bench_catalogue_kill_check
run "export crash" build/bench/bench_export_crash_check crash "$work/crash"
run "two instances" build/bench/bench_export_crash_check two "$rounds" "$work/two"
if ((${#failed[@]})); then
  echo "crash checks failed: ${failed[*]}"
  exit 1
fi
echo "crash checks: every check passed"
