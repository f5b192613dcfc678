#!/usr/bin/env bash
# Drives the terminal front end in a real terminal: an 80x25 tmux pane runs
# the program, keys go in with send-keys, and after each key the pane must
# show what a scripted run with the same keys dumps. The last key must end
# the program; the pane then shows the shell again with the terminal's
# modes as they were. Further scenes: an outside SIGTERM, a SIGTSTP and fg,
# a crash (SIGSEGV), a resize to 60x20 and back, a file that is no program
# (the message shows after the screen is given back), and a locale without
# UTF-8 (LANG=C): the terminal's own line drawing and no byte above 7Fh.
# With TMUX_PANE_TERM set, the pane's terminal type is that one.
#
#   terminal_tmux_test.sh RUNNER IMAGE KEY...    (key script names)
# Exit status 77 (skipped) when tmux is not installed.
set -euo pipefail

runner=$1
image=$2
shift 2
keys=("$@")

. "$(dirname "$0")/../support/tmux.sh"

tmux_key() {
  case $1 in
    Esc) echo Escape ;; PgDn) echo PageDown ;; PgUp) echo PageUp ;; Ins) echo IC ;;
    Del) echo DC ;; Backspace) echo BSpace ;; Ctrl-?) echo "C-${1#Ctrl-}" ;;
    Alt-?) echo "M-${1#Alt-}" ;; *) echo "$1" ;;
  esac
}

# What a scripted run shows after the given keys.
dump_after() { printf '%s\n' "$*" | "$runner" --keys - --screen - "$image" | normalize; }

# As patient as wait_for_line: the pane must come to show the whole text.
wait_for_screen() {  # expected-text what
  local want=$1 what=$2 i
  for i in $(seq 1 600); do
    [ "$(pane)" = "$want" ] && return 0
    sleep 0.05
  done
  diff <(echo "$want") <(pane) || true
  fail "$what: the pane differs from the scripted run"
}

# Each scene has a tmux server of its own.
start_pane() { new_server; start_shell; }

run_in_pane() {  # command line typed into the pane's shell
  tm send-keys -l "$1"
  tm send-keys Enter
}

# --- Scene 1: the keys, screen by screen, and the way out.
start_pane
run_in_pane "stty -g > $work/before; $runner $image; echo status=\$?; stty -g > $work/after"
typed=()
wait_for_screen "$(dump_after "")" "first screen"
last=$(( ${#keys[@]} - 1 ))
for i in "${!keys[@]}"; do
  tm send-keys "$(tmux_key "${keys[$i]}")"
  typed+=("${keys[$i]}")
  [ "$i" -eq "$last" ] && break
  wait_for_screen "$(dump_after "${typed[*]}")" "after ${typed[*]}"
done
wait_for_line '^status=0$' "end of the program"
# The shell's prompt comes back once the modes are saved again.
wait_for_last_line() {  # text what
  local i
  for i in $(seq 1 600); do
    [ "$(pane | tail -1)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "$2"
}
wait_for_last_line '$' "no prompt after the program, or stray input reached the shell"
pane | head -1 | grep -q "stty -g > $work/before" || fail "the shell's screen is not back"
cmp -s "$work/before" "$work/after" || fail "the terminal modes were not restored"

# --- Scene 2: SIGTERM from outside gives the terminal back.
start_pane
run_in_pane "stty -g > $work/before; sh -c 'echo \$\$ > $work/pid; exec $runner $image'; echo status=\$?; stty -g > $work/after"
wait_for_screen "$(dump_after "")" "first screen before SIGTERM"
kill -TERM "$(cat "$work/pid")"
wait_for_line '^status=143$' "end by SIGTERM"
cmp -s "$work/before" "$work/after" || fail "the terminal modes were not restored after SIGTERM"

# --- Scene 3: stopped and continued, the screen comes back whole.
start_pane
run_in_pane "sh -c 'echo \$\$ > $work/pid; exec $runner $image'; echo status=\$?"
wait_for_screen "$(dump_after "")" "first screen before SIGTSTP"
tm send-keys "$(tmux_key "${keys[0]}")"
wait_for_screen "$(dump_after "${keys[0]}")" "after ${keys[0]}, before SIGTSTP"
kill -TSTP "$(cat "$work/pid")"
wait_for_line 'Stopped' "the shell after SIGTSTP"
run_in_pane "fg"
wait_for_screen "$(dump_after "${keys[0]}")" "after fg"

# --- Scene 4: a crash gives the terminal back too, and the crash shows.
start_pane
run_in_pane "stty -g > $work/before; sh -c 'echo \$\$ > $work/pid; exec $runner $image'; echo status=\$?; stty -g > $work/after"
wait_for_screen "$(dump_after "")" "first screen before SIGSEGV"
kill -SEGV "$(cat "$work/pid")"
wait_for_line '^status=139$' "end by SIGSEGV"
cmp -s "$work/before" "$work/after" || fail "the terminal modes were not restored after SIGSEGV"

# --- Scene 5: a terminal too small shows the top left and a notice; grown
# again, the whole screen.
start_pane
run_in_pane "$runner $image; echo status=\$?"
wait_for_screen "$(dump_after "")" "first screen before resizing"
tm resize-window -x 60 -y 20
wait_for_line '^Terminal 60x20: the screen is 80x25' "the notice of a small terminal"
[ "$(pane | head -19)" = "$(dump_after "" | head -19 | sed -e 's/^\(.\{60\}\).*/\1/' | normalize)" ] ||
  fail "the small terminal does not show the top left of the screen"
tm resize-window -x 80 -y 25
wait_for_screen "$(dump_after "")" "grown back to 80x25"

# --- Scene 6: no program: the message shows once the screen is given back.
start_pane
printf 'not a program\n' > "$work/NOTPROG.COM"
run_in_pane "$runner $work/NOTPROG.COM; echo status=\$?"
wait_for_line '^status=126$' "a file that is no program"
pane | grep -q "NOTPROG.COM: not a program" || fail "the load error was not shown"

# --- Scene 7: LANG=C. The frame is drawn with the pane's alternate
# character set, which capture-pane -e shows as SO, the VT100 letters, SI,
# and no byte above 7Fh reaches the pane.
start_pane
tm pipe-pane -o "cat > '$work/bytes'"
run_in_pane "env LANG=C LC_ALL=C $runner $image; echo status=\$?"
alternate_pane() { tm capture-pane -p -e | sed -e 's/\x1b\[[0-9;]*m//g' -e 's/[\x0e\x0f]//g' | normalize; }
# The arrows are line drawing where the pane's terminal type has them
# (screen's entry does, xterm's not), else ASCII.
pane_term=${TMUX_PANE_TERM:-$(tm show-options -gv default-terminal)}
acsc=$(tput -T "$pane_term" acsc 2>/dev/null || true)
drawn() {  # VT100-letter ascii
  local i
  for ((i = 0; i < ${#acsc}; i += 2)); do [ "${acsc:i:1}" = "$1" ] && { echo "$1"; return; }; done
  echo "$2"
}
arrows="$(drawn , '<')$(drawn + '>')$(drawn - '^')$(drawn . 'v')"
want=$(dump_after "" | sed "y/┌┐└┘─│├┤┬┴┼╔╗╚╝═║←→↑↓/lkmjqxtuwvnlkmjqx$arrows/")
for i in $(seq 1 600); do
  [ "$(alternate_pane)" = "$want" ] && break
  sleep 0.05
done
[ "$(alternate_pane)" = "$want" ] || { diff <(echo "$want") <(alternate_pane) || true; fail "LANG=C: the frame is not drawn in the terminal's line drawing"; }
tm capture-pane -p -e | grep -q $'\x0e' || fail "LANG=C: no alternate characters in the pane"
for key in "${keys[@]}"; do tm send-keys "$(tmux_key "$key")"; sleep 0.1; done
wait_for_line '^status=0$' "the end of the program in LANG=C"
tm pipe-pane
if LC_ALL=C grep -q $'[\x80-\xff]' "$work/bytes"; then
  fail "LANG=C: bytes above 7Fh reached the terminal"
fi

echo "PASS"
