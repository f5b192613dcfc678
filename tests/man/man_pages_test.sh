#!/usr/bin/env bash
# Formats each manual page with man(1) as a reader's terminal would (80
# columns) and fails on any warning from the formatter, or on a page that
# lacks one of the usual sections.
#
#   man_pages_test.sh PAGE...
# Exit status 77 (skipped) when man is not installed.
set -euo pipefail
export LC_ALL=C.UTF-8 MANWIDTH=80
command -v man >/dev/null || { echo "man is not installed (scripts/setup.sh installs man-db): skipped"; exit 77; }

status=0
for page in "$@"; do
  name=$(basename "$page")
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null) || { echo "FAIL: $name: man failed"; status=1; }
  if [ -n "$warnings" ]; then
    echo "FAIL: $name: the formatter warns:"
    echo "$warnings"
    status=1
  fi
  text=$(man -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES; do
    grep -qx "$section" <<<"$text" || { echo "FAIL: $name: no $section section"; status=1; }
  done
done
[ $status -eq 0 ] && echo "$# manual pages format without warnings"
exit $status
