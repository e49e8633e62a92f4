#!/usr/bin/env bash
# Runs each libFuzzer target of a fuzz build for a fixed time on its seeds,
# so that the targets keep building and running: fuzz.sh BUILD-FOLDER
# [SECONDS] (default 60). The corpus grows in BUILD-FOLDER/corpus, never in
# the seed folders; a finding stops the run with its input saved beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz.sh BUILD-FOLDER [SECONDS]}
seconds=${2:-60}
fuzz() {
  local target=$1 seeds=$2; shift 2
  local corpus=$build/corpus/$target
  mkdir -p "$corpus"
  echo "$target: $seconds s on $seeds"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/corpus/$target-" "$@" "$corpus" "$seeds" \
    >"$build/corpus/$target.log" 2>&1 || {
    tail -n 60 "$build/corpus/$target.log" >&2
    echo "error: $target found a fault (input saved as $build/corpus/$target-*)" >&2
    return 1
  }
  grep -E '^stat::number_of_executed_units' "$build/corpus/$target.log" || true
}
fuzz fuzz_decoders tests/fuzz/seeds -max_len=65536
fuzz fuzz_settings tests/fuzz/settings-seeds
