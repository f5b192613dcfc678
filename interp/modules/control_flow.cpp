/*
 * Moves execution around the script by changing current_line. A jump scans the script's NUL-ended
 * lines from the top for one that starts with ":" and the wanted name, so the first of two equal
 * labels wins. Gosub and return share the return-point stack, whose depth is copied to variable L
 * after each push or pop. A failed search tries the fallback label, then ends the program.
 */
#include "interp/modules/control_flow.h"

#include <optional>

#include "interp/core/run_loop.h"
#include "interp/core/startup.h"

namespace interp {

namespace L = layout;

namespace {

// Letters match in either case: both bytes lose bit 5 before they are
// compared. A label line ends at its NUL: a label name shorter than the
// wanted name does not match.
bool label_matches(const EngineState& s, uint16_t wanted, uint16_t label) {
  platform::Memory& mem = s.memory();
  uint16_t seg = s.segment();
  for (uint16_t i = 0;; ++i) {
    uint8_t w = mem.read8(seg, uint16_t(wanted + i));
    uint8_t l = mem.read8(seg, uint16_t(label + i));
    // The label must end where the wanted name does, at a blank or control byte: "END" matches
    // ":END part" but not ":ENDING".
    if (w < 0x20) return l <= 0x20;
    if (l == 0) return false;
    if ((w & 0xDF) != (l & 0xDF)) return false;
  }
}

std::optional<uint16_t> search(const EngineState& s, uint16_t wanted) {
  platform::Memory& mem = s.memory();
  uint16_t seg = s.segment();
  uint16_t end = s.script_end();
  for (uint16_t line = s.script_start(); line < end;) {
    if (mem.read8(seg, line) == ':' && label_matches(s, wanted, uint16_t(line + 1))) return line;
    while (line < end && mem.read8(seg, line) != 0) ++line;
    ++line;
  }
  return std::nullopt;
}

}  // namespace

void find_label(Engine& e, uint16_t name) {
  EngineState& s = e.state();
  if (auto line = search(s, name)) {
    s.set_current_line(*line);
    return;
  }
  uint16_t fallback = s.get(L::kFallbackLabel);
  // This compares addresses, not text; 0 means no fallback is set.
  if (fallback == 0 || fallback == name) exit_engine(e);
  if (auto line = search(s, fallback)) {
    s.set_current_line(*line);
    return;
  }
  exit_engine(e);
}

void cmd_flow(Engine& e) {
  EngineState& s = e.state();
  platform::Memory& mem = e.memory();
  uint16_t p = s.argument_pointer();
  uint8_t variant = mem.read8(e.segment(), p);
  uint16_t name = uint16_t(p + 1);
  switch (variant) {
    case 'A':
      find_label(e, name);
      break;
    case 'B':
      // The push must come first, since find_label overwrites current_line.
      push_return_point(e, s.current_line());
      s.set_variable_low('L', uint8_t(active_return_points(e)));
      find_label(e, name);
      break;
    case 'C':
      // Keeps a pointer into the script line, past its first two bytes; the label is searched for
      // only when a jump fails.
      s.set(L::kFallbackLabel, uint16_t(s.current_line() + 2));
      break;
    case 'D': {
      std::optional<uint16_t> back = pop_return_point(e);
      if (!back) {
        e.print_message(L::kMsgNotInSubroutine);
        exit_engine(e);
      }
      s.set_variable_low('L', uint8_t(active_return_points(e)));
      // "BDB" drops the return point and carries on from the current line.
      if (mem.read8(e.segment(), name) != 'B') s.set_current_line(*back);
      break;
    }
    default:
      // No script has another variant; it changes nothing.
      break;
  }
}

}  // namespace interp
