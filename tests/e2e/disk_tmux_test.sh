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
. "$(dirname "$0")/../support/tmux.sh"

# Bytes as a terminal sends them, straight to the program.
send_bytes() { tm send-keys -H $(printf '%s' "$1" | od -An -tx1); }
# An SGR mouse report: button code, column and row from 1, M press / m release.
mouse() { send_bytes $'\e['"<$1;$2;$3$4"; }

start_shell "$disk"
tm send-keys -l "stty -g > $work/before; $runner CHOOSER1.COM; echo status=\$?; stty -g > $work/after"
tm send-keys Enter

wait_for_line 'HOME   HOME' "the welcome window"
tm send-keys Space
wait_for_line 'D I S K   O N E' "the title lines"
tm send-keys Space
wait_for_line 'A Welcome to Disk One' "the menu"
wait_for_line 'L Catalog of the Set' "the menu's last item"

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
