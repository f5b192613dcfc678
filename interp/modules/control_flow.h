#pragma once
// The control-flow module: "B" with goto, gosub, fallback label and return,
// and the label search.

#include <cstdint>

#include "interp/core/engine.h"

namespace interp {

void cmd_flow(Engine& engine);
// Searches the script for the label named at `name` (ended by its first byte
// below 20h), falling back to fallback_label; sets current_line to the label
// line, or ends the program.
void find_label(Engine& engine, uint16_t name);

}  // namespace interp
