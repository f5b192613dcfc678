#pragma once
// The colours module: "=" sets TextColour (variable I), AccentColour
// (variable J) and the border, clears the display page or the CurrentWindow.

#include "interp/core/engine.h"

namespace interp {

void cmd_colours(Engine& engine);
// The fields of "=A" and "=C": foreground and background of TextColour, the
// background of AccentColour and, on a colour display, the border colour.
void set_colours(Engine& engine);

}  // namespace interp
