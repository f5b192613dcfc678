#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, if anything
# is missing. The print spooler comes without its recommended extras (drivers,
# network discovery): the tests print to a file through a daemon of their own.
set -euo pipefail
# less: terminal_bench measures the front end beside it.
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev libcli11-dev tmux less)
lean_packages=(cups cups-client man-db)
missing_in() {
  local p
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || echo "$p"
  done
}
mapfile -t missing < <(missing_in "${packages[@]}")
mapfile -t missing_lean < <(missing_in "${lean_packages[@]}")
# The fuzz targets: clang with libFuzzer and the sanitizer runtimes.
if ! command -v clang++-14 >/dev/null 2>&1 && ! command -v clang++ >/dev/null 2>&1; then
  missing+=(clang-14 libclang-rt-14-dev)
elif command -v clang++-14 >/dev/null 2>&1 && ! dpkg -s libclang-rt-14-dev >/dev/null 2>&1; then
  missing+=(libclang-rt-14-dev)
fi
if [ ${#missing[@]} -gt 0 ] || [ ${#missing_lean[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]} ${missing_lean[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
  fi
  if [ ${#missing_lean[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing_lean[@]}"
  fi
fi
