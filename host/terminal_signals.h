#pragma once
// Signal handling while a TerminalSession has the terminal. Signal
// dispositions belong to the whole process, so there is one guarded session
// at a time; the guard installs the handlers and puts the old ones back.
//
//   SIGTERM SIGHUP SIGINT SIGQUIT, and the crash signals SIGSEGV SIGBUS
//   SIGFPE SIGILL SIGABRT: the terminal and stderr are given back (the
//   first four are also passed on to the print commands), then the signal
//   is raised again with its default action (the shell sees it).
//   SIGTSTP: the terminal is given back and the process stops; SIGCONT takes
//   it again and tells the host (kContinued) to draw the screen anew.
//   SIGWINCH: the host hears of it through the self-pipe (kResized).

#include "host/terminal_session.h"

namespace host {

class TerminalSignalGuard {
 public:
  explicit TerminalSignalGuard(TerminalSession& session);
  ~TerminalSignalGuard();
  TerminalSignalGuard(const TerminalSignalGuard&) = delete;
  TerminalSignalGuard& operator=(const TerminalSignalGuard&) = delete;
};

// Blocks the signals whose handlers touch the terminal while the host writes
// to it, so a frame and a hand-back never interleave.
class TerminalSignalBlock {
 public:
  TerminalSignalBlock();
  ~TerminalSignalBlock();
  TerminalSignalBlock(const TerminalSignalBlock&) = delete;
  TerminalSignalBlock& operator=(const TerminalSignalBlock&) = delete;

 private:
  sigset_t old_;
};

}  // namespace host
