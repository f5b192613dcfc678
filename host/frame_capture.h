#pragma once
// What the display adapter would show now: the active page (B800h + page or
// B000h in mode 7), the cursor of that page and its shape from the BIOS data
// area, and the mouse driver's text pointer where it is shown.

#include "host/terminal_screen.h"
#include "platform/machine.h"

namespace host {

Frame capture_frame(platform::Machine& machine, bool with_pointer);

}  // namespace host
