#pragma once
// The mouse driver (interrupt 33h) in a text mode: the pointer moves over
// 0-639 by 0-199, eight units to a character cell. Front ends move it by
// relative motion, so a program that sets the position itself sees it move
// from there, as on a PC.

#include <cstdint>
#include <vector>

#include "platform/host_services.h"
#include "platform/registers.h"

namespace platform {

class MouseDriver {
 public:
  explicit MouseDriver(HostServices& host) : host_(host) {}

  void move_by(int dx, int dy);
  void set_left_button(bool down) { left_ = down; }
  void set_right_button(bool down) { right_ = down; }

  int x() const { return x_; }
  int y() const { return y_; }
  bool left_down() const { return left_; }
  bool right_down() const { return right_; }
  bool visible() const { return show_count_ > 0; }
  // How many times the program has read the buttons (function 3).
  uint64_t button_reads() const { return button_reads_; }

  // The programs (by PSP) that have reset the driver (function 0): a program
  // that uses the mouse does that first, one that never does has no use
  // for it.
  void reset_by(uint16_t program);
  void forget(uint16_t program);
  bool used_by(uint16_t program) const;

  // Interrupt 33h.
  void service(Registers& r);

 private:
  void clamp();

  HostServices& host_;
  int x_ = 320, y_ = 100;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  bool left_ = false, right_ = false;
  int show_count_ = 0;
  uint64_t button_reads_ = 0;
  std::vector<uint16_t> users_;
};

}  // namespace platform
