#include "platform/bios/mouse.h"

#include <algorithm>

namespace platform {

void MouseDriver::clamp() {
  x_ = std::clamp(x_, min_x_, max_x_);
  y_ = std::clamp(y_, min_y_, max_y_);
}

void MouseDriver::move_by(int dx, int dy) {
  x_ += dx;
  y_ += dy;
  clamp();
}

void MouseDriver::reset_by(uint16_t program) {
  if (!used_by(program)) users_.push_back(program);
}

void MouseDriver::forget(uint16_t program) { std::erase(users_, program); }

bool MouseDriver::used_by(uint16_t program) const {
  return std::find(users_.begin(), users_.end(), program) != users_.end();
}

void MouseDriver::service(Registers& r) {
  switch (r.ax) {
    case 0x0000:  // reset: driver present, two buttons, pointer centred and hidden
      min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
      x_ = 320, y_ = 100;
      show_count_ = 0;
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 0x0001:
      ++show_count_;
      break;
    case 0x0002:
      --show_count_;
      break;
    case 0x0003:
      host_.poll_input();
      ++button_reads_;
      r.bx = uint16_t((left_ ? 1 : 0) | (right_ ? 2 : 0));
      r.cx = uint16_t(x_);
      r.dx = uint16_t(y_);
      break;
    case 0x0004:
      x_ = int16_t(r.cx);
      y_ = int16_t(r.dx);
      clamp();
      break;
    case 0x0007:
      min_x_ = std::min<int>(int16_t(r.cx), int16_t(r.dx));
      max_x_ = std::max<int>(int16_t(r.cx), int16_t(r.dx));
      clamp();
      break;
    case 0x0008:
      min_y_ = std::min<int>(int16_t(r.cx), int16_t(r.dx));
      max_y_ = std::max<int>(int16_t(r.cx), int16_t(r.dx));
      clamp();
      break;
    default:
      break;
  }
}

}  // namespace platform
