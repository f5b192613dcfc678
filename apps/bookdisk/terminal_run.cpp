#include <iostream>
#include <memory>

#include "apps/bookdisk/print_commands.h"
#include "apps/bookdisk/runner.h"
#include "host/terminal_host.h"

namespace bookdisk {

// Status when the terminal went away under a running program.
constexpr int kStatusTerminalGone = 1;

int run_in_terminal(const Options& o, std::ostream& err, ProgramKinds kinds) {
  // From before the terminal is taken to after the print commands are
  // waited for, a signal that ends the runner ends them too.
  PrintCommandSignals pass_signals_on;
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
  std::unique_ptr<platform::Machine> machine;
  int status = 0;
  std::string failure;
  try {
    machine = std::make_unique<platform::Machine>(config, *host);
    host->attach(*machine);
    kinds(machine->dos());
    result = machine->run_program(o.program, command_tail(o.arguments));
    status = result.exit_code;
  } catch (const platform::HostStop& stop) {
    failure = stop.what();
    status = kStatusTerminalGone;
  } catch (const std::exception& e) {
    failure = describe_failure(e);
    status = kStatusInternalError;
  }
  // The terminal first: a print command that takes its time to take the
  // last block or to end must not keep the program's last screen up with
  // its keys ignored.
  host->close();
  if (!failure.empty()) err << "bookdisk: " << failure << "\n";
  if (machine) finish_ports(*machine, err);
  if (failure.empty() && !result.started) {
    err << "bookdisk: " << result.error << "\n";
    return kStatusCannotRun;
  }
  return status;
}

}  // namespace bookdisk
