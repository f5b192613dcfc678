#pragma once
// The print commands ("|command" port targets) around a run: a signal that
// ends the runner is passed on to them, and after the run they get the end
// of their input, are waited for (the runner says so on stderr) and, when
// one could not start or failed, reported.

#include <csignal>
#include <iosfwd>

#include "platform/machine.h"

namespace bookdisk {

// While it lives, SIGTERM, SIGHUP, SIGINT and SIGQUIT reach the print
// commands' process groups before they end the runner as they would have
// (a signal the runner was started to ignore stays ignored).
class PrintCommandSignals {
 public:
  PrintCommandSignals();
  ~PrintCommandSignals();
  PrintCommandSignals(const PrintCommandSignals&) = delete;
  PrintCommandSignals& operator=(const PrintCommandSignals&) = delete;

 private:
  struct sigaction previous_[4];
};

// The machine's ports finish, each device given what it holds first; what
// they waited for and what went wrong (bytes a device never took among it)
// go to err as "bookdisk: ..." lines.
void finish_ports(platform::Machine& machine, std::ostream& err);

}  // namespace bookdisk
