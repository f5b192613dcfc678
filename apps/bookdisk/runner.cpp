#include "apps/bookdisk/runner.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>

#include "apps/bookdisk/print_commands.h"
#include "host/host_shell.h"
#include "host/port_devices.h"
#include "host/scripted_host.h"
#include "host/screen_dump.h"
#include "interp/menu_program.h"
#include "platform/dos/command_shell.h"
#include "platform/host_file.h"
#include "viewer/book_program.h"

namespace bookdisk {

namespace fs = std::filesystem;

void register_program_kinds(platform::Dos& dos) {
  dos.register_program_kind(viewer::book_program_kind());
  dos.register_program_kind(interp::menu_program_kind());
  dos.register_program_kind(platform::command_shell_kind());
}

platform::MachineConfig machine_config(const Options& o) {
  platform::MachineConfig c;
  c.memory_kb = uint16_t(o.memory_kb);
  c.monochrome = o.mono;
  c.page = uint8_t(o.page);
  c.mouse = o.mouse;
  if (o.host_shell) c.host_shell = std::make_shared<host::BinShell>();
  c.environment = o.environment;
  bool c_mapped = false;
  for (const auto& d : o.drives) c_mapped |= d.first == 2;
  if (!c_mapped) {
    std::error_code ec;
    fs::path dir = fs::absolute(o.program, ec).parent_path();
    c.drives.emplace_back(2, dir);
  }
  for (const auto& d : o.drives) c.drives.push_back(d);
  c.current_drive = 2;
  for (const PortTarget& p : o.ports) {
    if (auto id = platform::port_id_by_name(p.port)) c.ports.emplace_back(*id, host::make_port_sink(p.target));
  }
  return c;
}

namespace {

// No key script comes near this; a larger one (or /dev/zero) is a mistake.
constexpr size_t kMaxKeyScript = size_t(1) << 20;

bool read_input(const std::string& name, std::string& text, std::ostream& err) {
  platform::HostFileRead read = name == "-"
                                    ? platform::read_host_descriptor(0, kMaxKeyScript)
                                    : platform::read_host_file(name, kMaxKeyScript, platform::FileKinds::streams_too);
  if (!read.ok()) {
    err << "bookdisk: key script " << (name == "-" ? "on standard input" : name) << ": "
        << platform::describe(read.error, kMaxKeyScript) << "\n";
    return false;
  }
  text.assign(read.bytes.begin(), read.bytes.end());
  return true;
}

// A dump counts as written only once it is out of the stream's buffer: a
// full disk shows at the flush, not at the write.
bool write_output(const std::string& name, const std::string& text, std::ostream& out,
                  std::ostream& err) {
  if (name == "-") {
    out << text;
    out.flush();
    if (!out) err << "bookdisk: cannot write the dump to standard output\n";
    return bool(out);
  }
  std::ofstream f(name, std::ios::binary);
  f << text;
  f.close();
  if (!f) {
    err << "bookdisk: cannot write " << name << "\n";
    return false;
  }
  return true;
}

}  // namespace

std::string program_refusal(const Options& o, ProgramKinds kinds) {
  platform::MachineConfig config = machine_config(o);
  // A probe only: no port opens a file or starts a command for it.
  config.ports.clear();
  host::ScriptedHost probe({}, host::default_script_clock(), 0);
  platform::Machine machine(config, probe);
  kinds(machine.dos());
  auto dos_path = machine.dos().drives().dos_path_of(o.program);
  if (!dos_path) return o.program.string() + ": not on any drive of the machine";
  return machine.dos().check_program(*dos_path).message;
}

std::string describe_failure(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "out of memory";
  return e.what();
}

int run_scripted(const Options& o, std::ostream& out, std::ostream& err, ProgramKinds kinds) {
  std::string text;
  if (!read_input(*o.keys, text, err)) return kStatusUsage;
  std::string error;
  auto script = host::parse_key_script(text, error);
  if (!script) {
    err << "bookdisk: key script " << *o.keys << ": " << error << "\n";
    return kStatusUsage;
  }
  platform::WallClock origin = host::default_script_clock();
  if (o.clock) {
    auto c = host::parse_clock(*o.clock);
    if (!c) {
      err << "bookdisk: --clock takes \"YYYY-MM-DD HH:MM:SS\"\n";
      return kStatusUsage;
    }
    origin = *c;
  }
  PrintCommandSignals pass_signals_on;
  host::ScriptedHost host(std::move(*script), origin,
                          platform::Micros(std::llround(o.idle_stop * 1e6)));
  platform::Machine machine(machine_config(o), host);
  host.attach(machine);
  kinds(machine.dos());

  int status = 0;
  try {
    auto result = machine.run_program(o.program, command_tail(o.arguments));
    if (!result.started) {
      err << "bookdisk: " << result.error << "\n";
      return kStatusCannotRun;
    }
    status = result.exit_code;
  } catch (const platform::HostStop&) {
    // The script is used up and the program waits: the dumps show that screen.
  } catch (const std::exception& e) {
    err << "bookdisk: " << describe_failure(e) << "\n";
    finish_ports(machine, err);
    return kStatusInternalError;
  }
  bool ok = true;
  if (o.screen) ok &= write_output(*o.screen, host::screen_text(machine), out, err);
  if (o.attrs) ok &= write_output(*o.attrs, host::screen_attributes(machine), out, err);
  finish_ports(machine, err);
  return ok ? status : kStatusUsage;
}

}  // namespace bookdisk
