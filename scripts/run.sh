#!/usr/bin/env bash
# Builds what running needs (the runner, the tools and the disks; no tests or
# benchmarks) and starts a disk's menu in this terminal: disk 1 unless a
# number 1, 2 or 3 is given. Further words go to the runner as options,
# before the menu program (for example --mono).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
disk=${1:-1}
case "$disk" in
  1|2|3) shift || true ;;
  *) echo "usage: scripts/run.sh [1|2|3] [bookdisk options...]" >&2; exit 2 ;;
esac
"$top/scripts/setup.sh"
# The build's own progress shows on the terminal (ninja's status line); a
# first build takes about a minute.
[ -f "$top/build/build.ninja" ] || echo "run: building the runner, the tools and the disks into build/"
BOOKDISK_TARGETS=programs "$top/scripts/build.sh" "$top/build"
exec "$top/build/apps/bookdisk/bookdisk" "$@" "$top/build/disks/disk$disk/CHOOSER$disk.COM"
