#!/usr/bin/env bash
# Builds everything and runs every test: once in a normal build, once with
# AddressSanitizer and UndefinedBehaviorSanitizer, between them a Release
# build of the programs that runs a disk; then builds the fuzz targets with
# clang and runs each for a bounded time (scripts/fuzz.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
"$top/scripts/build.sh" "$top/build"
ctest --test-dir "$top/build" --output-on-failure -j "$jobs"
# A user's Release build (-O3) of what running needs, warnings as errors: it
# must build with every standard build type, not only the one above.
BOOKDISK_TARGETS=programs "$top/scripts/build.sh" "$top/build-release" -DCMAKE_BUILD_TYPE=Release -DBOOKDISK_BENCH=OFF
# and what it built runs: disk 1's menu left with Esc shows its goodbye.
goodbye=$(echo Esc | "$top/build-release/apps/bookdisk/bookdisk" --keys - --screen - "$top/build-release/disks/disk1/CHOOSER1.COM" K)
grep -q "Thank you for reading the books of disk one" <<<"$goodbye" ||
  { echo "test: the Release build's disk 1 did not run:"; echo "$goodbye"; exit 1; } >&2
"$top/scripts/build.sh" "$top/build-sanitize" -DBOOKDISK_SANITIZE=ON -DBOOKDISK_BENCH=OFF
ctest --test-dir "$top/build-sanitize" --output-on-failure -j "$jobs"
clang=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$clang" ]; then
  echo "test: no clang++ for the fuzz targets (scripts/setup.sh installs it)" >&2
  exit 1
fi
"$top/scripts/build.sh" "$top/build-fuzz" -DCMAKE_CXX_COMPILER="$clang" -DBOOKDISK_FUZZ=ON -DBOOKDISK_BENCH=OFF
"$top/scripts/fuzz.sh" "$top/build-fuzz"
