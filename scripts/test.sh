#!/usr/bin/env bash
# Builds everything and runs every test: once in a normal build, once with
# AddressSanitizer and UndefinedBehaviorSanitizer; then builds the fuzz
# targets with clang and runs each for a bounded time (scripts/fuzz.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
"$top/scripts/build.sh" "$top/build"
ctest --test-dir "$top/build" --output-on-failure -j "$jobs"
"$top/scripts/build.sh" "$top/build-sanitize" -DBOOKDISK_SANITIZE=ON -DBOOKDISK_BENCH=OFF
ctest --test-dir "$top/build-sanitize" --output-on-failure -j "$jobs"
clang=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$clang" ]; then
  echo "test: no clang++ for the fuzz targets (scripts/setup.sh installs it)" >&2
  exit 1
fi
"$top/scripts/build.sh" "$top/build-fuzz" -DCMAKE_CXX_COMPILER="$clang" -DBOOKDISK_FUZZ=ON -DBOOKDISK_BENCH=OFF
"$top/scripts/fuzz.sh" "$top/build-fuzz"
