#!/usr/bin/env bash
# Installs the build into a temporary prefix with cmake --install and checks
# what arrives: the five programs in bin, their manual pages in
# share/man/man1, the guides in share/doc/bookdisk, each disk the build wrote
# in share/bookdisk; then the installed compiler and runner make and show a
# book.
#
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
programs=(bookdisk bookc scriptc fontc shellfile)

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"

for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p is not installed as a program"
  [ -f "$prefix/share/man/man1/$p.1" ] || fail "share/man/man1/$p.1 is not installed"
done
for guide in books.md menus.md; do
  [ -f "$prefix/share/doc/bookdisk/$guide" ] || fail "share/doc/bookdisk/$guide is not installed"
done
if command -v man >/dev/null; then
  page=$(MANPATH="$prefix/share/man" man -w bookc 2>/dev/null) || fail "man does not find bookc(1) under the prefix"
  [ "$page" = "$prefix/share/man/man1/bookc.1" ] || fail "man finds bookc(1) at $page"
fi

disks=0
for disk in disk1 disk2 disk3; do
  [ -d "$build/disks/$disk" ] || continue
  disks=$((disks + 1))
  diff -r "$build/disks/$disk" "$prefix/share/bookdisk/$disk" >/dev/null ||
    fail "share/bookdisk/$disk differs from the build's disk"
done
if [ $disks -eq 0 ] && [ -e "$prefix/share/bookdisk" ]; then
  fail "share/bookdisk is installed though the build wrote no disk"
fi

# The installed tools work from the prefix alone.
work="$prefix/work"
mkdir -p "$work"
printf '.title Installed\n.chapter First\nIt works.\n' >"$work/t.book"
"$prefix/bin/bookc" "$work/t.book" -o "$work/T.COM" || fail "the installed bookc failed"
screen=$(printf 'Enter\n' | "$prefix/bin/bookdisk" --keys - --screen - "$work/T.COM" 0)
grep -q "It works." <<<"$screen" || fail "the installed bookdisk did not show the book: $screen"
echo "installed ${#programs[@]} programs, ${#programs[@]} manual pages and $disks disks"
