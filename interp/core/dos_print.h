#pragma once
// "@": a text line through DOS at the cursor.

#include "interp/core/engine.h"

namespace interp {

// The characters after "@" one by one through DOS function 02h, up to the
// end of the line or a byte 01h or 02h, then CR and LF. DOS moves the cursor
// and scrolls; windows and colours play no part.
void cmd_dos_print(Engine& engine);

}  // namespace interp
