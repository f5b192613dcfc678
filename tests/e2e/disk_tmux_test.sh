#!/usr/bin/env bash
# Disk 1's menu in a real terminal, as a person uses it: an 80x25 tmux pane
# runs the menu from its disk directory; keys go in with send-keys and mouse
# reports as the terminal would send them. The road: the welcome (hurried
# by keys), the menu, a book chosen by its letter and left with Esc, a book
# chosen with the mouse (the pointer moved down to the next item, then a click), the
# menu again, Esc and the goodbye; then the shell with its terminal modes as
# they were.
#
#   disk_tmux_test.sh RUNNER DISK_DIR
# Exit status 77 (skipped) when tmux is not installed.
set -euo pipefail

runner=$1
disk=$2
export LC_ALL=C.UTF-8
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d)
sock="$work/tmux"
tm() { tmux -S "$sock" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

pane() { tm capture-pane -p | sed -e 's/[[:space:]]*$//'; }
fail() {
  echo "FAIL: $*"
  echo "--- the pane shows:"
  pane || true
  exit 1
}
# Patient waits: a loaded machine may take a while to answer; a passing
# check returns at once.
wait_for_line() {  # pattern what
  local i
  for i in $(seq 1 600); do
    pane | grep -q -- "$1" && return 0
    sleep 0.05
  done
  fail "$2: no line matching '$1'"
}
# Bytes as a terminal sends them, straight to the program.
send_bytes() { tm send-keys -H $(printf '%s' "$1" | od -An -tx1); }
# An SGR mouse report: button code, column and row from 1, M press / m release.
mouse() { send_bytes $'\e['"<$1;$2;$3$4"; }

tm new-session -d -x 80 -y 25 -c "$disk" \
  "env LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='\$ ' bash --norc --noprofile -i"
tm set-option -g status off
wait_for_line '^\$' "shell prompt"
tm send-keys -l "stty -g > $work/before; $runner CHOOSER1.COM; echo status=\$?; stty -g > $work/after"
tm send-keys Enter

wait_for_line 'HOME   HOME' "the welcome window"
tm send-keys Space
wait_for_line 'D I S K   O N E' "the title lines"
tm send-keys Space
wait_for_line 'A Welcome to Disk One' "the menu"
wait_for_line 'L Back to DOS' "the menu's last item"

# A book by its letter, and Esc back to the menu.
tm send-keys B
wait_for_line 'The Everyday Kitchen' "the kitchen book"
wait_for_line 'Chapter  Subject:' "the kitchen book's index"
tm send-keys Escape
wait_for_line 'A Welcome to Disk One' "the menu after the kitchen book"

# The mouse: the bar is on item A; the pointer moves down three rows (the
# menu takes a push of two rows and more past its home as Down), then a
# click chooses the item under the bar.
sleep 0.3
mouse 35 40 12 M
mouse 35 40 15 M
sleep 0.5
mouse 0 40 14 M
sleep 0.2
mouse 0 40 14 m
wait_for_line 'Chapter  Subject:' "a book chosen with the mouse"
pane | head -1 | grep -q 'The Everyday Kitchen' || fail "the mouse chose another book than item B"
tm send-keys Escape
wait_for_line 'A Welcome to Disk One' "the menu after the mouse's book"

tm send-keys Escape
wait_for_line 'CHOOSER1 K' "the goodbye screen"
wait_for_line '^status=0$' "the end of the menu program"
for i in $(seq 1 200); do
  [ -s "$work/after" ] && break
  sleep 0.05
done
cmp -s "$work/before" "$work/after" || fail "the terminal modes were not restored"
echo "PASS"
