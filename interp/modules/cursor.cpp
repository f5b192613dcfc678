#include "interp/modules/cursor.h"

#include "interp/core/fields.h"
#include "interp/core/startup.h"
#include "platform/bios/bios_calls.h"

namespace interp {

namespace L = layout;
using platform::Registers;
namespace bios = platform::bios;

void cmd_cursor(Engine& e) {
  EngineState& s = e.state();
  uint16_t p = s.argument_pointer();
  uint8_t variant = s.byte(p);
  // A line that ends after ">" has an empty variant and empty fields.
  if (variant != 0) s.set_argument_pointer(uint16_t(p + 1));
  if (variant != '2') {
    FieldValue size = parse_number(e);
    if (!size.empty) s.set(L::kCursorSize, uint8_t(size.value & 7));
  }
  uint16_t position = bios::cursor(e.machine(), s.display_page()).position;
  uint8_t row = uint8_t(position >> 8), column = uint8_t(position);
  // Screen positions, not positions in the current window, and not limited:
  // the BIOS keeps what it is given.
  row = uint8_t(parse_field(e, row, row).value);
  s.set_variable_low('F', row);
  column = uint8_t(parse_field(e, column, column).value);
  bios::set_cursor(e.machine(), s.display_page(), Registers::make(row, column));
  apply_cursor_size(e.machine(), s);
}

}  // namespace interp
