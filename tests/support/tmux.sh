# Shared by the tmux tests: sourced after `set -euo pipefail`. Skips the test
# (status 77) without tmux; gives one tmux server in a work directory that
# goes when the test ends, and the waits and checks on its pane.
export LC_ALL=C.UTF-8
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d)
sock="$work/tmux"
tm() { tmux -S "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}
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
# A shell in an 80x25 pane, started in DIR (the current directory by default).
start_shell() {  # [dir]
  tm new-session -d -x 80 -y 25 -c "${1:-$PWD}" \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='\$ ' bash --norc --noprofile -i"
  tm set-option -g status off
  wait_for_line '^\$' "shell prompt"
}
