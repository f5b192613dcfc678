#include "interp/modules/text_line.h"

#include "interp/core/fields.h"

namespace interp {

namespace L = layout;

void cmd_text(Engine& e) {
  EngineState& s = e.state();
  uint16_t p = s.argument_pointer();
  uint8_t variant = s.byte(p);
  s.set(L::kOutputMode, variant);
  // A line that ends right after "N" reads as empty variant, fields and
  // text: nothing past its NUL is read.
  if (variant != 0) s.set_argument_pointer(uint16_t(p + 1));
  parse_row_col(e);
  uint16_t text = s.argument_pointer();
  if (e.links().eval_string_expression) text = e.links().eval_string_expression(e, text);
  s.set(L::kOutputText, text);
  if (e.links().put_text) e.links().put_text(e);
}

}  // namespace interp
