# Shared by the tmux tests: sourced after `set -euo pipefail`. Skips the test
# (status 77) without tmux; gives a tmux server in a work directory, a fresh
# one on demand, all gone when the test ends, and the waits and checks on
# the pane.
# Characters, not bytes, for sed's column counts.
export LC_ALL=C.UTF-8
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d)
sock="$work/tmux"
sockets=("$sock")
tm() { tmux -S "$sock" -f /dev/null "$@"; }
# A fresh server from here on, for a scene that must not inherit the last
# one's pane; the one before goes.
new_server() {
  tm kill-server 2>/dev/null || true
  sock="$work/tmux.${#sockets[@]}"
  sockets+=("$sock")
}
cleanup() {
  local s
  for s in "${sockets[@]}"; do tmux -S "$s" kill-server 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The pane's text and a dump of the screen, alike: no trailing blanks, no
# trailing empty lines.
normalize() { sed -e 's/[[:space:]]*$//' | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'; }
pane() { tm capture-pane -p | normalize; }
fail() {
  echo "FAIL: $*"
  echo "--- the pane shows:"
  tm capture-pane -p || true
  exit 1
}
# Patient waits: a loaded machine (a sanitizer build next to other tests)
# may take seconds to answer a key; a passing check returns at once.
wait_for_line() {  # pattern what
  local i
  for i in $(seq 1 600); do
    pane | grep -q -- "$1" && return 0
    sleep 0.05
  done
  fail "$2: no line matching '$1'"
}
# A shell in an 80x25 pane, started in DIR (the current directory by default),
# with the terminal type tmux gives it or, where TMUX_PANE_TERM is set, that
# one (xterm-256color inside tmux is a common set-up).
start_shell() {  # [dir]
  tm new-session -d -x 80 -y 25 -c "${1:-$PWD}" \
    "env ${TMUX_PANE_TERM:+TERM=$TMUX_PANE_TERM} LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='\$ ' bash --norc --noprofile -i"
  tm set-option -g status off
  wait_for_line '^\$' "shell prompt"
}
