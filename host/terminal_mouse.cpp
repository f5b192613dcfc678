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


bool TerminalMouse::deliver(platform::MouseDriver& driver, platform::Micros now) {
  bool any = false;
  while (!queue_.empty()) {
    if (holding_ && driver.button_reads() == reads_at_change_ && now < changed_at_ + kHoldMicros) break;
    holding_ = false;
    bool left = driver.left_down(), right = driver.right_down();
    apply(queue_.front(), driver);
    queue_.pop_front();
    any = true;
    if (driver.left_down() != left || driver.right_down() != right) {
      holding_ = true;
      reads_at_change_ = driver.button_reads();
      changed_at_ = now;
    }
  }
  return any;
}

void TerminalMouse::deliver_all(platform::MouseDriver& driver) {
  for (const MouseReport& r : queue_) apply(r, driver);
  queue_.clear();
  holding_ = false;
}

std::optional<platform::Micros> TerminalMouse::held_until() const {
  if (queue_.empty() || !holding_) return std::nullopt;
  return changed_at_ + kHoldMicros;
}

}  // namespace host
