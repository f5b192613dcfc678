#!/usr/bin/env bash
# The mouse in a real terminal: an 80x25 tmux pane runs a menu that starts
# a book. The menu resets the mouse driver, so the pane reports the mouse
# and a click chooses the item under the bar; the book never does, so while
# it runs the pane reports nothing and the mouse selects text as in any
# terminal program; back in the menu the mouse works again.
#
#   terminal_tmux_menu_test.sh RUNNER DIR    (DIR holds MENU.COM, from tmux_menu.src, and GARDEN.COM)
# Exit status 77 (skipped) when tmux is not installed.
set -euo pipefail

runner=$1
dir=$2
. "$(dirname "$0")/../support/tmux.sh"

# Whether the pane's program has asked for mouse reports (any mode).
mouse_reported() { tm display -p '#{mouse_any_flag}'; }

wait_for_mouse() {  # 0 or 1, what
  local i
  for i in $(seq 1 600); do
    [ "$(mouse_reported)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "$2: mouse reporting is $(mouse_reported), not $1"
}

# An SGR report typed into the pane as the terminal would send it.
mouse() { tm send-keys -l "$(printf '\033[<%s' "$1")"; }

start_shell
tm send-keys -l "cd '$dir' && $runner MENU.COM; echo status=\$?"
tm send-keys Enter

wait_for_line '^  Goodbye' "the menu"
wait_for_mouse 1 "the menu, which reset the mouse driver"
# A press selects once the menu has seen the button up (a button still down
# from the click that started a menu does not), which its polls do within
# a few ticks.
sleep 0.3
# A click where the pointer is (cell 40,12; SGR counts from 1): the bar's
# item, the book.
mouse '0;41;13M'
mouse '0;41;13m'
wait_for_line 'A Small Garden' "the book chosen with a click"
wait_for_mouse 0 "the book"
tm send-keys Down
sleep 0.3
[ "$(mouse_reported)" = 0 ] || fail "mouse reporting came on while the book ran"
tm send-keys Escape
wait_for_line '^  Goodbye' "the menu again after the book"
wait_for_mouse 1 "the menu after the book"
sleep 0.3
# Two cells down moves the bar to the second item; a click, its press and
# release in one write, chooses it, and the menu ends with its number.
mouse '35;41;15M'
sleep 0.3
tm send-keys -l "$(printf '\033[<0;41;15M\033[<0;41;15m')"
wait_for_line '^status=2$' "the second item chosen with the mouse"
echo "PASS"
