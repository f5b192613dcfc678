#!/usr/bin/env bash
# Configures and builds into build/ (or the directory given), passing further
# arguments to CMake. BOOKDISK_TARGETS names the targets to build (all of
# them unless set; "programs" is the runner, the tools and the disks).
# Warnings are errors here, as in CI.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
shift || true
cmake -S "$top" -B "$dir" -G Ninja -DBOOKDISK_WERROR=ON "$@" >/dev/null
targets=()
if [ -n "${BOOKDISK_TARGETS:-}" ]; then
  read -ra names <<<"$BOOKDISK_TARGETS"
  targets=(--target "${names[@]}")
fi
# Other builds share the machine: eight jobs unless told otherwise.
cmake --build "$dir" --parallel "${BOOKDISK_JOBS:-8}" "${targets[@]}"
