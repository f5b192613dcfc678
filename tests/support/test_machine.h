#pragma once
// A machine with the scripted host, for tests: keys from a key script text,
// virtual time from a fixed clock.

#include <memory>
#include <stdexcept>
#include <string>

#include "host/scripted_host.h"
#include "platform/machine.h"

namespace testing_support {

struct TestMachine {
  explicit TestMachine(const std::string& keys = "", platform::MachineConfig config = {},
                       platform::WallClock clock = host::default_script_clock(),
                       double idle_stop_seconds = 60)
      : host(parse(keys), clock, platform::Micros(idle_stop_seconds * 1e6)),
        machine(std::make_unique<platform::Machine>(config, host)) {
    host.attach(*machine);
  }

  static host::KeyScript parse(const std::string& keys) {
    std::string error;
    auto script = host::parse_key_script(keys, error);
    if (!script) throw std::invalid_argument("key script: " + error);
    return *script;
  }

  platform::Memory& memory() { return machine->memory(); }

  host::ScriptedHost host;
  std::unique_ptr<platform::Machine> machine;
};

}  // namespace testing_support
