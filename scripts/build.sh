#!/usr/bin/env bash
# Configures and builds into build/ (or the directory given), passing further
# arguments to CMake.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
shift || true
cmake -S "$top" -B "$dir" -G Ninja -DBOOKDISK_WERROR=ON "$@" >/dev/null
# Other builds share the machine: eight jobs unless told otherwise.
cmake --build "$dir" --parallel "${BOOKDISK_JOBS:-8}"
