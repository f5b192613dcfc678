#include <iostream>
#include <sstream>

#include "apps/bookdisk/runner.h"
#include "host/terminal_host.h"

namespace bookdisk {

// Status when the terminal went away under a running program.
constexpr int kStatusTerminalGone = 1;
// Status when the program failed in a way the machine could not contain.
constexpr int kStatusInternalError = 70;

int run_in_terminal(const Options& o, std::ostream& err, ProgramKinds kinds) {
  std::string error;
  host::TerminalHost::Settings settings;
  settings.mouse = o.mouse;
  auto host = host::TerminalHost::open(settings, error);
  if (!host) {
    err << "bookdisk: " << error << "\n";
    return kStatusUsage;
  }
  platform::MachineConfig config = machine_config(o);
  // No mouse reports from this terminal: no driver, as on a PC without one.
  config.mouse = host->mouse_enabled();

  platform::Machine::RunResult result;
  int status = 0;
  std::ostringstream unsent;
  try {
    platform::Machine machine(config, *host);
    host->attach(machine);
    kinds(machine.dos());
    result = machine.run_program(o.program, command_tail(o.arguments));
    status = result.exit_code;
    flush_ports(machine, unsent);
  } catch (const platform::HostStop& stop) {
    host->close();
    err << "bookdisk: " << stop.what() << "\n";
    return kStatusTerminalGone;
  } catch (const std::exception& e) {
    host->close();
    err << "bookdisk: " << e.what() << "\n";
    return kStatusInternalError;
  }
  host->close();
  err << unsent.str();
  if (!result.started) {
    err << "bookdisk: " << result.error << "\n";
    return kStatusCannotRun;
  }
  return status;
}

}  // namespace bookdisk
