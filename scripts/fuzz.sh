#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build (scripts/test.sh makes one in
# build-fuzz/): each over its seeds (the sample books, the seed scripts,
# tests/fuzz/seeds/) and the inputs kept in tests/fuzz/corpus/, then for a
# bounded number of further runs, all at once and each for at most 90
# seconds, so that the whole stage takes about a minute and a half. A
# target that finds a fault leaves the input in build-fuzz/fuzz-runs/TARGET/;
# keep it in tests/fuzz/corpus/TARGET/ once the fault is fixed, so that
# every later run tries it again.
#
#   scripts/fuzz.sh [BUILD_DIR]     FUZZ_RUNS_SCALE=N multiplies the runs
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-fuzz}
scale=${FUZZ_RUNS_SCALE:-1}
jobs=${FUZZ_JOBS:-8}
out=$build/fuzz-runs
rm -rf "$out"
mkdir -p "$out"

# target   further runs   longest input   seed directories
targets=(
  "terminal_decoder_fuzz 150000 4096 $top/tests/fuzz/seeds/terminal_decoder"
  "key_script_fuzz 100000 8192 $top/tests/fuzz/seeds/key_script"
  "bookc_source_fuzz 4000 65536 $top/payloads/books"
  "scriptc_source_fuzz 10000 16384 $top/tests/fuzz/seeds/scriptc_source"
  "fontc_source_fuzz 30000 65536 $top/payloads/fonts"
  "book_image_fuzz 4000 65280 $build/tests/fuzz/seeds/book_image"
  "menu_image_fuzz 2500 65280 $build/tests/fuzz/seeds/menu_image"
  "batch_file_fuzz 1500 8192 $top/tests/fuzz/seeds/batch_file"
)

run_target() {
  local name=$1 runs=$2 max_len=$3 seeds=$4
  local dir=$out/$name
  mkdir -p "$dir/new"
  local corpus=()
  [ -d "$top/tests/fuzz/corpus/$name" ] && corpus+=("$top/tests/fuzz/corpus/$name")
  # The seeds and kept inputs are run first, then further inputs are made
  # from them (into new/, which the next run starts from afresh).
  local initial
  initial=$(find "$seeds" "${corpus[@]}" -type f 2>/dev/null | wc -l)
  if "$build/tests/fuzz/$name" -runs=$((initial + runs * scale)) -max_total_time=$((90 * scale)) \
      -timeout=20 -rss_limit_mb=2560 -max_len="$max_len" -seed=${FUZZ_SEED:-1} -print_final_stats=1 \
      -artifact_prefix="$dir/" "$dir/new" "$seeds" "${corpus[@]}" >"$dir/log.txt" 2>&1; then
    local done
    done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log.txt" | tail -1)
    echo "fuzz: $name: ${done:-?} runs ($initial from the corpus), nothing found"
  else
    echo "fuzz: $name FOUND A FAULT; its input and log are in $dir/" >&2
    tail -40 "$dir/log.txt" >&2
    return 1
  fi
}

failed=0
pids=()
names=()
for t in "${targets[@]}"; do
  # shellcheck disable=SC2086
  set -- $t
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
  run_target "$@" &
  pids+=($!)
  names+=("$1")
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=1
done
exit $failed
