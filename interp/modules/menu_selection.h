#pragma once
// The menu selection module: "K" moves a highlight bar over a grid of items
// already on the screen and leaves the chosen item's number in variable A
// (0 for Esc or a timeout, 101 to 110 for F1 to F10 unless the variant letter
// is "A"). The page is saved in a DOS memory block for the length of the
// command and put back exactly as it was.

#include "interp/core/engine.h"

namespace interp {

void cmd_menu(Engine& engine);

}  // namespace interp
