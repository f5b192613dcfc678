#include "platform/machine.h"

#include "platform/bios/bios_data_area.h"
#include "platform/bios/timer.h"

namespace platform {

Machine::Machine(const MachineConfig& config, HostServices& host)
    : config_(config),
      host_(host),
      interrupts_(memory_),
      video_(memory_, host),
      keyboard_(memory_, host),
      timer_(memory_, host),
      mouse_(host),
      dos_(*this) {
  install_bios();
  video_.set_mode(config.monochrome ? kMonoMode : kColourMode);
  if (!config.monochrome) video_.set_active_page(config.page);
  keyboard_.reset();
  uint16_t kb = std::min<uint16_t>(config.memory_kb, 640);
  memory_.set(bda::kStart, bda::kMemorySizeKb, kb);
  timer_.ticks();
  ports_.write_bios_data(memory_);
  for (const auto& [id, sink] : config.ports) {
    if (sink) {
      ports_.port(id).attach(sink);
    } else {
      ports_.port(id).detach();
    }
  }
  // The ports hold the devices from here on, so that a device the caller
  // lets go of goes with the machine (a print command gets its end of input).
  config_.ports.clear();

  for (const auto& [drive, dir] : config.drives) dos_.drives().map(drive, dir);
  dos_.drives().set_current_drive(config.current_drive);

  DosConfig dos_config;
  dos_config.memory_kb = kb;
  dos_config.environment = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"};
  for (const std::string& var : config.environment) {
    std::string name = var.substr(0, var.find('='));
    std::erase_if(dos_config.environment, [&](const std::string& s) {
      return s.compare(0, name.size() + 1, name + "=") == 0;
    });
    dos_config.environment.push_back(var);
  }
  dos_.boot(dos_config);
}

uint8_t Machine::port_in(uint16_t port) {
  if (port == kSystemControlPort) return speaker_.read();
  if (port == kColourStatusPort || port == kMonoStatusPort) return video_.status_register();
  return 0xFF;
}

void Machine::port_out(uint16_t port, uint8_t value) {
  if (port == kSystemControlPort) speaker_.write(value);
}

void Machine::install_bios() {
  auto vector = [this](uint8_t n, FarPtr at, InterruptHandler h) {
    interrupts_.install(at, std::move(h));
    interrupts_.set_vector(n, at);
  };
  vector(0x10, bios_entry(0x10), [this](Registers& r) { video_.service(r); });
  vector(0x12, bios_entry(0x12), [this](Registers& r) {
    r.ax = memory_.get(bda::kStart, bda::kMemorySizeKb);
  });
  vector(0x14, bios_entry(0x14), [this](Registers& r) { ports_.serial_service(r); });
  vector(0x16, bios_entry(0x16), [this](Registers& r) { keyboard_.service(r); });
  vector(0x17, bios_entry(0x17), [this](Registers& r) { ports_.printer_service(r); });
  vector(0x1A, bios_entry(0x1A), [this](Registers& r) { timer_.service(r); });
  // Ctrl-Break at the keyboard: the BIOS default does nothing.
  vector(0x1B, bios_entry(0x1B), [](Registers&) {});
  if (config_.mouse) {
    vector(0x33, bios_entry(0x33), [this](Registers& r) {
      if (r.ax == 0x0000) mouse_.reset_by(dos_.current_psp());
      mouse_.service(r);
    });
  }

  vector(0x20, dos_entry(0x20), [this](Registers&) { dos_.terminate(0, ExitKind::normal); });
  vector(0x21, dos_entry(0x21), [this](Registers& r) { dos_.service(r); });
  // DOS's own Ctrl-C handler ends the running program.
  vector(0x23, dos_entry(0x23), [this](Registers&) { dos_.terminate(0, ExitKind::ctrl_c); });
  // Critical errors fail the call that met them.
  vector(0x24, dos_entry(0x24), [](Registers& r) { r.set_al(3); });
  vector(0x28, dos_entry(0x28), [this](Registers&) {
    std::optional<IdleHint> hint = take_idle_hint();
    // A wait for input that finds a key already typed has nothing to sleep
    // for: the key is there to be read.
    if (hint && keyboard_.buffered() > 0) return;
    if (hint && hint->input_only) {
      host_.wait_for_input(std::nullopt);
    } else if (hint && hint->deadline) {
      host_.wait_for_input(hint->deadline);
    } else {
      // One timer tick, the longest an idle call without a hint sleeps.
      host_.wait_for_input(host_.now() + kTickMicros);
    }
  });
}

void Machine::idle(IdleHint hint) {
  idle_hint_ = hint;
  Registers r;
  interrupt(0x28, r);
  idle_hint_.reset();
}

std::optional<IdleHint> Machine::take_idle_hint() {
  std::optional<IdleHint> h = idle_hint_;
  idle_hint_.reset();
  return h;
}

Machine::RunResult Machine::run_program(const std::filesystem::path& host_path,
                                        const std::string& tail) {
  RunResult result;
  auto dos_path = dos_.drives().dos_path_of(host_path);
  if (!dos_path) {
    result.error = host_path.string() + ": not on any drive of the machine";
    return result;
  }
  ExecRequest request;
  request.path = *dos_path;
  request.tail = tail;
  ExecResult exec = dos_.exec(request);
  if (exec.error) {
    result.error = exec.message;
    return result;
  }
  result.started = true;
  result.exit_code = uint8_t(dos_.return_code());
  return result;
}

}  // namespace platform
