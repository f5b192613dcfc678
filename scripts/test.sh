#!/usr/bin/env bash
# Builds everything and runs every test: once in a normal build, once with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
jobs=$(nproc)
"$top/scripts/build.sh" "$top/build"
ctest --test-dir "$top/build" --output-on-failure -j "$jobs"
"$top/scripts/build.sh" "$top/build-sanitize" -DBOOKDISK_SANITIZE=ON -DBOOKDISK_BENCH=OFF
ctest --test-dir "$top/build-sanitize" --output-on-failure -j "$jobs"
