#include "interp/core/run_loop.h"

#include "interp/core/line_expansion.h"
#include "interp/core/startup.h"
#include "platform/bios/bios_calls.h"
#include "platform/dos/dos_calls.h"

namespace interp {

namespace L = layout;

int active_return_points(const Engine& e) {
  uint32_t top = uint32_t(e.state().get(L::kStackLimit)) + L::kStackSize;
  return int((top - e.state().get(L::kStackPointer)) / 2);
}

bool push_return_point(Engine& e, uint16_t line) {
  EngineState& s = e.state();
  uint16_t sp = s.get(L::kStackPointer);
  if (uint16_t(sp - 2) < s.get(L::kStackLimit)) return false;
  sp = uint16_t(sp - 2);
  s.set_word(sp, line);
  s.set(L::kStackPointer, sp);
  return true;
}

std::optional<uint16_t> pop_return_point(Engine& e) {
  if (active_return_points(e) <= 0) return std::nullopt;
  EngineState& s = e.state();
  uint16_t sp = s.get(L::kStackPointer);
  uint16_t line = s.word(sp);
  s.set(L::kStackPointer, uint16_t(sp + 2));
  return line;
}

void no_op_command(Engine&) {}

void cmd_quit(Engine& e) { exit_engine(e); }

void update_clock_variables(Engine& e) {
  platform::dos::Time t = platform::dos::get_time(e.machine());
  EngineState& s = e.state();
  s.set_variable_low('O', t.hour);
  s.set_variable_low('N', t.minute);
  s.set_variable_low('M', t.second);
}

namespace {

uint16_t next_line(const EngineState& s, uint16_t line) {
  platform::Memory& mem = s.memory();
  uint16_t end = s.script_end();
  while (line < end && mem.read8(s.segment(), line) != 0) ++line;
  return uint16_t(line + 1);
}

}  // namespace

bool run_line(Engine& e) {
  EngineState& s = e.state();
  platform::Memory& mem = e.memory();
  uint16_t line = s.current_line();
  // Every script closes with "Q" lines; a run that still gets past the last
  // line ends as "Q" does.
  if (line < s.script_start() || line >= s.script_end()) return false;

  s.set_variable_low('F', uint8_t(platform::bios::cursor(e.machine(), s.display_page()).position >> 8));
  s.set(L::kPaintOnly, 0);
  s.set(L::kOutputMode, 0);

  if (mem.read8(e.segment(), line) == 'Q' && mem.read8(e.segment(), uint16_t(line + 1)) == 'U') cmd_quit(e);

  // Every build carries line preparation (the loader refuses one without);
  // the core's copy step stands in should the link still be empty.
  auto expand = e.links().expand_line ? e.links().expand_line : expand_line;
  uint16_t copy = expand(e, line);
  uint8_t c = mem.read8(e.segment(), copy);
  if (c != '\\') {
    s.set(L::kCommandLetter, c);
    s.set_argument_pointer(uint16_t(copy + 1));
    if (c >= '0' && c <= 'p') {
      // A letter whose command the build lacks does nothing.
      if (CommandHandler h = e.commands()[size_t(c - '0')]) h(e);
    }
    update_clock_variables(e);
  }
  s.set_current_line(next_line(s, s.current_line()));
  return true;
}

void run_script(Engine& e) {
  EngineState& s = e.state();
  if (e.links().start_of_run) e.links().start_of_run(e);
  s.set_variable_low('A', 0);
  hide_cursor(e.machine());
  s.set_current_line(s.script_start());
  update_clock_variables(e);
  while (true) {
    if (!run_line(e)) cmd_quit(e);
    if (active_return_points(e) > L::kMaxReturnPoints) {
      e.print_message(L::kMsgStackOverflow);
      exit_engine(e);
    }
  }
}

}  // namespace interp
