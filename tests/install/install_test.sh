#!/usr/bin/env bash
# Installs the build into a temporary prefix with cmake --install and checks
# what arrives: the five programs in bin, their manual pages in
# share/man/man1, the guides in share/doc/bookdisk, the fonts in
# share/bookdisk/fonts, each disk the build wrote in share/bookdisk. Then
# the install must stand alone: no installed file names the source or build
# directory, and once the prefix is moved elsewhere, with the source and
# build directories out of reach, its programs compile a book and a menu
# with big letters and run them and a disk.
#
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd -P)
source=$(cd "$2" && pwd -P)
programs=(bookdisk bookc scriptc fontc shellfile)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tmp=$(cd "$tmp" && pwd -P)
fail() { echo "FAIL: $*"; exit 1; }
case "$tmp/" in
  "$source/"* | "$build/"*) fail "the temporary directory $tmp lies inside the source or build directory" ;;
esac

prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install failed"; }

for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p is not installed as a program"
  [ -f "$prefix/share/man/man1/$p.1" ] || fail "share/man/man1/$p.1 is not installed"
done
for guide in books.md menus.md; do
  [ -f "$prefix/share/doc/bookdisk/$guide" ] || fail "share/doc/bookdisk/$guide is not installed"
done
for font in "$source"/payloads/fonts/*.font; do
  cmp -s "$font" "$prefix/share/bookdisk/fonts/$(basename "$font")" ||
    fail "share/bookdisk/fonts/$(basename "$font") is not the font source"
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
if [ $disks -eq 0 ] && [ -n "$(ls "$prefix/share/bookdisk" | grep -v '^fonts$' || true)" ]; then
  fail "share/bookdisk holds a disk though the build wrote none"
fi

# Nothing installed names the trees it came from. A sanitizer build's
# programs keep their source file names for the sanitizers' reports: there
# only the text files are held to it.
sanitized=no
grep -qE '^BOOKDISK_(SANITIZE|FUZZ):BOOL=ON$' "$build/CMakeCache.txt" && sanitized=yes
for tree in "$source" "$build" "$prefix"; do
  while IFS= read -r file; do
    [ $sanitized = yes ] && [ "$(dirname "$file")" = "$prefix/bin" ] && continue
    fail "${file#"$prefix"/} names $tree"
  done < <(grep -rlF -- "$tree" "$prefix" || true)
done
# The manual pages are the installed programs' own: their paths are the
# install's, never the build's or the sources'.
if grep -nE '(^|[^a-z])(build|payloads|docs)/' "$prefix"/share/man/man1/*.1; then
  fail "a manual page names a path of the build or the source tree"
fi

# Moved whole, the install still works.
moved="$tmp/moved"
mv "$prefix" "$moved"
cat >"$tmp/standalone.sh" <<'EOF'
set -euo pipefail
prefix=$1 work=$2 disks=$3
fail() { echo "FAIL: $*"; exit 1; }
cd "$work"
export PATH="$prefix/bin:/usr/bin:/bin" HOME="$work"
printf '.title Installed\n.chapter First\nIt works.\n' >t.book
bookc t.book -o T.COM || fail "the installed bookc failed"
screen=$(printf 'Enter\n' | bookdisk --keys - --screen - T.COM 0)
grep -q "It works." <<<"$screen" || fail "the installed bookdisk did not show the book: $screen"
# chooser1 binds the big-letter fonts; size 11 draws with double lines.
printf 'NA1,,Installed menu\n4 3,,11,OK\nAA\n' >m.menu
scriptc m.menu --program chooser1 -o M.COM || fail "the installed scriptc failed"
screen=$(bookdisk --keys /dev/null --screen - M.COM)
grep -q "Installed menu" <<<"$screen" && grep -q "║" <<<"$screen" ||
  fail "the menu of the installed scriptc did not show its big letters: $screen"
if [ "$disks" -gt 0 ]; then
  # A book from the menu and back, then Esc to the goodbye.
  screen=$(printf 'B\nwait:1\nEsc\nwait:1\nEsc\n' |
    bookdisk --keys - --screen - "$prefix/share/bookdisk/disk1/CHOOSER1.COM" K)
  grep -q "Thank you for reading the books of disk one" <<<"$screen" ||
    fail "the installed disk 1 did not run: $screen"
fi
EOF
mkdir "$tmp/work"
# Out of reach: in a mount namespace of its own the source and build
# directories are empty. Where namespaces are not allowed, the check above
# that nothing names them stands in.
hide=""
if unshare -rm true 2>/dev/null; then
  hide="mount -t tmpfs none '$build' && mount -t tmpfs none '$source' && "
  unshare -rm bash -c "$hide"'[ -z "$(ls -A "$1")" ] && exec bash "$2" "$3" "$4" "$5"' \
    sh "$source" "$tmp/standalone.sh" "$moved" "$tmp/work" "$disks"
else
  echo "note: no mount namespace here; the source and build directories stay visible"
  bash "$tmp/standalone.sh" "$moved" "$tmp/work" "$disks"
fi
echo "installed ${#programs[@]} programs, ${#programs[@]} manual pages and $disks disks; they work moved"
