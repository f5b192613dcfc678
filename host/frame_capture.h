#pragma once
// What the display adapter would show now: the active page (B800h + page or
// B000h in mode 7), the cursor of that page and its shape from the BIOS data
// area, and the mouse driver's text pointer where it is shown.

#include "host/terminal_screen.h"
#include "platform/machine.h"

namespace host {

Frame capture_frame(platform::Machine& machine, bool with_pointer);

// Everything a captured frame depends on, cheap to read: while it stays the
// same, so does the frame, and there is no need to capture it again.
struct FrameStamp {
  uint64_t display_changes = ~0ull;
  uint16_t segment = 0;
  bool mono = false;
  platform::CursorPosition cursor{};
  uint16_t shape = 0;
  bool pointer = false;
  int pointer_x = 0, pointer_y = 0;
  friend bool operator==(const FrameStamp&, const FrameStamp&) = default;
};

FrameStamp stamp_frame(platform::Machine& machine, bool with_pointer);

}  // namespace host
