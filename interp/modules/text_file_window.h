#pragma once
// "g": a plain text file shown in the CurrentWindow (the whole screen when no
// window is open), scrolled with the cursor keys, Home, End, PgUp and PgDn
// until Esc or ENTER. "gB" starts at a given top line and column shift; "/Q"
// draws once and returns, "/S" adds a status line above the window.

#include <cstdint>

#include "interp/core/engine.h"

namespace interp {

void cmd_view_file(Engine& engine);

// Byte count of the file read, up to this many bytes.
inline constexpr uint16_t kTextFileLimit = 0xFFFF;
// Cells of the row above the window kept and put back around the status line.
inline constexpr uint16_t kSavedStatusCells = 16;

}  // namespace interp
