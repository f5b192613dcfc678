#include "interp/modules/cursor.h"

#include "interp/core/fields.h"
#include "interp/core/startup.h"

namespace interp {

namespace L = layout;
using platform::Registers;

void cmd_cursor(Engine& e) {
  EngineState& s = e.state();
  uint16_t p = s.argument_pointer();
  uint8_t variant = s.byte(p);
  // A line that ends after ">" has an empty variant and empty fields.
  if (variant != 0) s.set_argument_pointer(uint16_t(p + 1));
  if (variant != '2') {
    FieldValue size = parse_number(e);
    if (!size.empty) s.set_byte(L::kCursorSize, uint8_t(size.value & 7));
  }
  Registers r;
  r.ax = 0x0300;
  r.set_bh(s.display_page());
  e.interrupt(0x10, r);
  uint8_t row = r.dh(), column = r.dl();
  // Screen positions, not positions in the current window, and not limited:
  // the BIOS keeps what it is given.
  row = uint8_t(parse_field(e, row, row).value);
  s.set_variable_low('F', row);
  column = uint8_t(parse_field(e, column, column).value);
  r = {};
  r.ax = 0x0200;
  r.set_bh(s.display_page());
  r.dx = Registers::make(row, column);
  e.interrupt(0x10, r);
  apply_cursor_size(e.machine(), s);
}

}  // namespace interp
