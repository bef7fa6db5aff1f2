#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan on everything; preset "fuzz") and runs them:
#   scripts/fuzz.sh TARGET SECONDS   one target for SECONDS
#   scripts/fuzz.sh all SECONDS      every target for SECONDS, as many at once as there are cores
# Targets: vox (the .vox reader), model_asset (the model asset reader), save_record (the save
# record reader), game_config (the game configuration), preferences (the preferences file),
# png (the PNG decoder), obj (the lean OBJ and MTL reader). Each starts from the seeds the build writes (build/fuzz/fuzz/seeds/)
# and grows its corpus in build/fuzz/fuzz/corpus/TARGET. A crash, a sanitizer report, a broken
# invariant, an input taking over 10 s or 2 GB, or a single allocation over 512 MB (no input of
# a few kilobytes needs one) is a finding: the input is kept in
# build/fuzz/fuzz/findings/TARGET/ and the run fails. FUZZ_JOBS caps the parallel work.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(vox model_asset save_record game_config preferences png obj)

usage() {
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS   (targets: ${targets[*]})" >&2
  exit 2
}
[ $# -eq 2 ] || usage
what=$1
seconds=$2
[[ $seconds =~ ^[1-9][0-9]*$ ]] || usage
if [ "$what" = all ]; then
  chosen=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $what "* ]]; then
  chosen=("$what")
else
  usage
fi
jobs=${FUZZ_JOBS:-$(nproc)}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

dir=build/fuzz/fuzz
mkdir -p "$dir/logs"

# Runs one target; prints one line of what it did and fails on a finding.
run() {
  local target=$1 log="$dir/logs/$1.log"
  mkdir -p "$dir/corpus/$target" "$dir/findings/$target"
  if ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$dir/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -dict="$dir/seeds/$target.dict" -print_final_stats=1 -artifact_prefix="$dir/findings/$target/" \
      "$dir/corpus/$target" "$dir/seeds/$target" >"$log" 2>&1; then
    local runs corpus
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    corpus=$(find "$dir/corpus/$target" -type f | wc -l)
    echo "fuzz $target: ${runs:-?} runs in $seconds s, corpus $corpus inputs, no finding"
  else
    tail -n 40 "$log" >&2
    echo "fuzz $target: FINDING (log $log, input in $dir/findings/$target/)" >&2
    return 1
  fi
}

pids=()
failed=0
for target in "${chosen[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run "$target" &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=1
done
exit $failed
