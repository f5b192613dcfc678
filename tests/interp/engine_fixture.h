#pragma once
// An engine over an image placed in memory by hand, without start-up: for
// tests of single operations (number fields, the Ctrl-C question) on a line
// copy the test writes itself.

#include <memory>
#include <string>
#include <vector>

#include "interp/core/engine.h"
#include "interp/core/script_image.h"
#include "interp/modules/registry.h"
#include "support/test_machine.h"

namespace interp_test {

class EngineFixture {
 public:
  static constexpr uint16_t kSegment = 0x2000;

  explicit EngineFixture(const std::string& keys = "", const char* program = "chooser1") : t(keys) {
    interp::ScriptImageSpec spec;
    spec.build = *interp::program_build(program);
    spec.lines.push_back({'Q'});
    interp::ImageResult image = interp::build_script_image(spec);
    t.memory().copy_in(platform::linear(kSegment, interp::layout::kOrigin), image.bytes);
    engine = std::make_unique<interp::Engine>(*t.machine, kSegment, interp::tables_for(spec.build.modules));
  }

  interp::EngineState& state() { return engine->state(); }

  // Writes the bytes as the line copy and puts argument_pointer at its start.
  void set_line(const std::vector<uint8_t>& bytes) {
    uint16_t at = state().line_work_buffer();
    for (size_t i = 0; i < bytes.size(); ++i) state().set_byte(uint16_t(at + i), bytes[i]);
    state().set_byte(uint16_t(at + bytes.size()), 0);
    state().set_argument_pointer(at);
  }
  // Read position relative to the start of the line copy.
  int read_offset() { return int(state().argument_pointer()) - int(state().line_work_buffer()); }

  testing_support::TestMachine t;
  std::unique_ptr<interp::Engine> engine;
};

// Script text to bytes, with the tokens of the compiler ({MOD}, {LEN} ...).
std::vector<uint8_t> script_bytes(const std::string& text);

}  // namespace interp_test
