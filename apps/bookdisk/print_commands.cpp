#include "apps/bookdisk/print_commands.h"

#include <ostream>

#include "host/port_devices.h"

namespace bookdisk {

namespace {

constexpr int kPassedOn[4] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void pass_on(int sig) {
  host::signal_print_commands(sig);
  // SA_RESETHAND has put the default action back: raised again, the signal
  // ends the runner as it would have without this handler.
  ::raise(sig);
}

}  // namespace

PrintCommandSignals::PrintCommandSignals() {
  for (int i = 0; i < 4; ++i) {
    struct sigaction sa {};
    sa.sa_handler = pass_on;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(kPassedOn[i], &sa, &previous_[i]);
    if (previous_[i].sa_handler == SIG_IGN) ::sigaction(kPassedOn[i], &previous_[i], nullptr);
  }
}

PrintCommandSignals::~PrintCommandSignals() {
  for (int i = 0; i < 4; ++i) ::sigaction(kPassedOn[i], &previous_[i], nullptr);
}

void finish_ports(platform::Machine& machine, std::ostream& err) {
  auto waiting = [&err](const std::string& what) { err << "bookdisk: " << what << std::endl; };
  for (const std::string& problem : machine.ports().finish(waiting)) err << "bookdisk: " << problem << "\n";
  err.flush();
}

}  // namespace bookdisk
