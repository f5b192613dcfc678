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

  // A DOS call as the tests of the services make it: AH and AL, a name at
  // offset 0 of segment `data` (in DS:DX), BX and CX.
  platform::Registers dos_call(uint16_t data, uint8_t ah, uint8_t al = 0, const std::string& name = "",
                               uint16_t bx = 0, uint16_t cx = 0) {
    platform::Registers r;
    r.ax = platform::Registers::make(ah, al);
    r.bx = bx;
    r.cx = cx;
    r.ds = data;
    r.dx = 0;
    if (!name.empty()) memory().write_string(platform::linear(data, 0), name);
    machine->interrupt(0x21, r);
    return r;
  }

  host::ScriptedHost host;
  std::unique_ptr<platform::Machine> machine;
};

}  // namespace testing_support
