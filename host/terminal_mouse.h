#pragma once
// The terminal's mouse reports as the mouse driver's motion and buttons.
// The driver's pointer moves by the terminal pointer's relative motion,
// eight driver units to a cell, so a program that sets the position itself
// sees the pointer move on from there, as on a PC.

#include "host/terminal_input.h"
#include "platform/bios/mouse.h"

namespace host {

class TerminalMouse {
 public:
  void apply(const MouseReport& report, platform::MouseDriver& driver);

 private:
  // The driver's pointer starts in the middle of the screen, at cell 40,12;
  // the terminal's pointer is taken to start there too, so without a
  // set-position call the two agree.
  int column_ = 40, row_ = 12;
};

}  // namespace host
