#include "interp/modules/key_wait.h"

#include "interp/core/fields.h"
#include "interp/core/line_expansion.h"
#include "platform/bios/bios_calls.h"

namespace interp {

namespace L = layout;

namespace {

// The variant letter, or 0 when the line ends after "A"; the fields start
// after it, and nothing beyond the line's NUL is read.
uint8_t take_variant(Engine& e) {
  EngineState& s = e.state();
  uint16_t p = s.argument_pointer();
  uint8_t v = s.byte(p);
  if (v != 0) s.set_argument_pointer(uint16_t(p + 1));
  return v;
}

void flush_keyboard(Engine& e) {
  while (true) {
    if (!platform::bios::peek_key(e.machine())) return;
    e.state().set_variable_low('G', uint8_t(platform::bios::read_key(e.machine()) >> 8));
  }
}

}  // namespace

void cmd_wait_key(Engine& e) {
  EngineState& s = e.state();
  uint8_t variant = take_variant(e);
  FieldValue f = parse_field(e, s.get(L::kKeyTimeout), 0);
  if (f.empty) {
    s.set(L::kKeyTimeout, 0);
  } else if (uint8_t(f.value) == 0) {
    flush_keyboard(e);
    return;
  } else {
    s.set(L::kKeyTimeout, uint8_t(f.value));
  }
  // A build without the keys module has no way to wait: the line then ends
  // as a timeout does.
  std::optional<platform::KeyCode> key;
  if (e.links().wait_key) key = e.links().wait_key(e);
  uint8_t result = 0;
  if (key) result = variant == 'B' ? upper_char(uint8_t(*key)) : uint8_t(*key >> 8);
  s.set_variable_low('A', result);
}

}  // namespace interp
