#!/usr/bin/env bash
# Builds the project and opens a sample book in this terminal.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build" >/dev/null
exec "$top/build/apps/bookdisk/bookdisk" "$@" "$top/build/payloads/books/GARDEN.COM"
