#include "host/terminal_mouse.h"

namespace host {

void TerminalMouse::apply(const MouseReport& r, platform::MouseDriver& mouse) {
  mouse.move_by(8 * (r.column - column_), 8 * (r.row - row_));
  column_ = r.column;
  row_ = r.row;
  switch (r.action) {
    case MouseReport::Action::press:
      if (r.button == 0) mouse.set_left_button(true);
      if (r.button == 2) mouse.set_right_button(true);
      break;
    case MouseReport::Action::release:
      // The X10 form does not say which button went up: all of them.
      if (r.button == 0 || r.button < 0) mouse.set_left_button(false);
      if (r.button == 2 || r.button < 0) mouse.set_right_button(false);
      break;
    case MouseReport::Action::motion:
      // A motion report says which button is held: keep the state in step.
      mouse.set_left_button(r.button == 0);
      mouse.set_right_button(r.button == 2);
      break;
    case MouseReport::Action::wheel:
      break;
  }
}

}  // namespace host
