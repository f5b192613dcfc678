#pragma once
// An engine without start-up on a colour screen, with helpers to place text
// on the screen, open a CurrentWindow by hand and run one command line.

#include <string>

#include "engine_fixture.h"
#include "interp/core/layout.h"

namespace interp_test {

class TextFixture : public EngineFixture {
 public:
  static constexpr uint16_t kScreen = 0xB800;

  explicit TextFixture(const char* program = "chooser1", const std::string& keys = "") : EngineFixture(keys, program) {
    state().set(interp::layout::kDisplaySegment, kScreen);
    state().set(interp::layout::kOutputSegment, kScreen);
  }
  void monochrome() { state().set(interp::layout::kDisplaySegment, 0xB000); }

  void window(uint8_t left, uint8_t top, uint8_t width, uint8_t height) {
    state().set(interp::layout::kWindowLeft, left);
    state().set(interp::layout::kWindowTop, top);
    state().set(interp::layout::kWindowWidth, width);
    state().set(interp::layout::kWindowHeight, height);
  }
  static uint16_t cell(int row, int column) { return uint16_t((row * 80 + column) * 2); }
  void show(int row, int column, const std::string& text, uint8_t attribute = 0x07) {
    for (size_t i = 0; i < text.size(); ++i) {
      memory().write8(kScreen, uint16_t(cell(row, column) + 2 * i), uint8_t(text[i]));
      memory().write8(kScreen, uint16_t(cell(row, column) + 2 * i + 1), attribute);
    }
  }
  std::string text(int row, int column, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(char(memory().read8(kScreen, uint16_t(cell(row, column) + 2 * i))));
    return s;
  }
  uint8_t attr(int row, int column) { return memory().read8(kScreen, uint16_t(cell(row, column) + 1)); }
  platform::Memory& memory() { return t.memory(); }

  // Runs one line copy (script text, tokens in braces) through the build's
  // CommandTable, as the run loop calls a handler.
  void run(const std::string& line) {
    std::vector<uint8_t> bytes = script_bytes(line);
    set_line(bytes);
    uint8_t c = bytes.empty() ? 0 : bytes[0];
    state().set(interp::layout::kCommandLetter, c);
    state().set_argument_pointer(uint16_t(state().line_work_buffer() + 1));
    if (c >= '0' && c <= 'p') {
      if (interp::CommandHandler h = engine->commands()[size_t(c - '0')]) h(*engine);
    }
  }
  uint8_t var(uint8_t code) { return state().variable_low(code); }
};

}  // namespace interp_test
