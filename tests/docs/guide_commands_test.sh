#!/usr/bin/env bash
# Runs the commands of the guides and the README as written, in a temporary
# copy of the source tree whose build/ is the build under test, so that a
# command or a path that no longer works fails here.
#
#   guide_commands_test.sh SOURCE_DIR BUILD_DIR FILE.md...
#
# Every fenced block says what it is. ```sh holds commands, run with bash
# (-e, -u, pipefail) from the top of the copy, one block after the other;
# ```text is anything else (a source excerpt, a synopsis) and is not run.
# A marker in an HTML comment on the line just before the fence changes that:
#   <!-- not run: REASON -->   the commands are shown only (a terminal, a
#                              printer, an install into the home directory)
#   <!-- keys: KEYS -->        the commands start programs in the terminal:
#                              each line that begins with bookdisk runs it
#                              scripted with --keys and these keys instead
#   <!-- file: NAME -->        a ```text block is written to NAME in the
#                              copy, for the commands after it to use
# Paths of the build named in inline code (`build/...`) must exist too.
set -euo pipefail
source=$(cd "$1" && pwd -P)
build=$(cd "$2" && pwd -P)
shift 2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# The copy: the sources without any build directory, and build/ the build
# under test.
copy="$tmp/copy"
mkdir "$copy"
for entry in "$source"/* "$source"/.[!.]*; do
  [ -e "$entry" ] || continue
  name=$(basename "$entry")
  [ "$name" = .git ] && continue
  [ -f "$entry/CMakeCache.txt" ] && continue
  cp -r "$entry" "$copy/"
done
ln -s "$build" "$copy/build"
mkdir "$tmp/home"

benchmarks=yes
grep -q '^BOOKDISK_BENCH:BOOL=OFF$' "$build/CMakeCache.txt" && benchmarks=no

blocks=0
for doc in "$@"; do
  name=${doc#"$source"/}
  # Each block to a file of its own, with a line in the list saying where
  # it began, its fence's word and its marker.
  rm -rf "$tmp/blocks" && mkdir "$tmp/blocks"
  awk -v out="$tmp/blocks" '
    function flush() { close(file) }
    !inside && /^```/ {
      inside = 1; n++; file = sprintf("%s/%03d", out, n)
      printf "" > file
      info = substr($0, 4)
      printf "%03d\t%d\t%s\t%s\n", n, NR, info, (prev ~ /^<!-- (not run|keys|file):.*-->$/ ? prev : "") > (out "/list")
      next
    }
    inside && /^```$/ { inside = 0; flush(); prev = ""; next }
    inside { print > file; next }
    { prev = $0 }
    END { if (inside) printf "%03d\t%d\tUNCLOSED\t\n", n, NR > (out "/list") }
  ' "$doc"
  [ -f "$tmp/blocks/list" ] || continue
  while IFS=$'\t' read -r n line info marker; do
    where="$name:$line"
    kind=${marker#<!-- }
    kind=${kind%% -->}
    case "$info" in
      UNCLOSED) fail "$where: a fenced block is not closed"; continue ;;
      text)
        if [[ $kind == file:* ]]; then
          target=${kind#file: }
          cp "$tmp/blocks/$n" "$copy/$target"
        elif [ -n "$kind" ]; then
          fail "$where: a text block takes only a file marker, not \"$kind\""
        fi
        continue ;;
      sh) ;;
      *) fail "$where: a fenced block says what it is: \`\`\`sh (commands) or \`\`\`text, not \"$info\""; continue ;;
    esac
    script="$tmp/blocks/$n"
    case "$kind" in
      "") ;;
      "not run:"*)
        [ -n "${kind#not run:}" ] || fail "$where: \"not run\" gives no reason"
        continue ;;
      "keys: "*)
        printf '%s\n' "${kind#keys: }" >"$tmp/keys"
        grep -qE '^[^ ]*bookdisk( |$)' "$script" || fail "$where: a keys marker on a block that starts no bookdisk"
        sed -E -i 's#^([^ ]*bookdisk)( |$)#\1 --keys "$GUIDE_KEYS"\2#' "$script" ;;
      *) fail "$where: a marker \"$kind\" on a block of commands"; continue ;;
    esac
    blocks=$((blocks + 1))
    if ! (cd "$copy" && HOME="$tmp/home" GUIDE_KEYS="$tmp/keys" bash -euo pipefail "$script") >"$tmp/out" 2>&1; then
      fail "$where: the commands fail:"
      sed 's/^/    /' "$script"
      echo "  and say:"
      sed 's/^/    /' "$tmp/out"
    fi
  done <"$tmp/blocks/list"

  # Inline paths of the build, outside the fenced blocks.
  while IFS=: read -r line path; do
    [ $benchmarks = no ] && [[ $path == build/bench* ]] && continue
    [ -e "$copy/$path" ] || fail "$name:$line: \`$path\` is not in the build"
  done < <(awk '
    /^```/ { fenced = !fenced; next }
    fenced { next }
    {
      rest = $0
      while (match(rest, /`[^`]+`/)) {
        n = split(substr(rest, RSTART + 1, RLENGTH - 2), words, " ")
        rest = substr(rest, RSTART + RLENGTH)
        for (i = 1; i <= n; i++) if (words[i] ~ /^build\//) print NR ":" words[i]
      }
    }' "$doc")
done
[ $status -eq 0 ] && echo "$blocks blocks of commands ran as written"
exit $status
