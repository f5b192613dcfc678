#pragma once
// The terminal's mouse reports as the mouse driver's motion and buttons.
// The driver's pointer moves by the terminal pointer's relative motion,
// eight driver units to a cell, so a program that sets the position itself
// sees the pointer move on from there, as on a PC.
//
// Reports wait in a queue: after one that changes a button, the next waits
// until the program has read the buttons (or kHoldMicros have passed), so a
// click whose press and release come in one read (input batched over ssh or
// tmux) shows the button down at one read and up at a later one.

#include <deque>
#include <optional>

#include "host/terminal_input.h"
#include "platform/bios/mouse.h"
#include "platform/host_services.h"

namespace host {

class TerminalMouse {
 public:
  static constexpr platform::Micros kHoldMicros = 500000;

  // One report to the driver at once.
  void apply(const MouseReport& report, platform::MouseDriver& driver);

  void push(const MouseReport& report) { queue_.push_back(report); }
  // Hands the driver what may go now; true when anything went.
  bool deliver(platform::MouseDriver& driver, platform::Micros now);
  // Hands the driver everything queued, held or not.
  void deliver_all(platform::MouseDriver& driver);
  // When a report held back for a read may go anyway; nothing when none waits.
  std::optional<platform::Micros> held_until() const;

 private:
  std::deque<MouseReport> queue_;
  bool holding_ = false;  // a button changed and the program has not read it yet
  uint64_t reads_at_change_ = 0;
  platform::Micros changed_at_ = 0;

  // The driver's pointer starts in the middle of the screen, at cell 40,12;
  // the terminal's pointer is taken to start there too, so without a
  // set-position call the two agree.
  int column_ = 40, row_ = 12;
};

}  // namespace host
