#pragma once
// ">": cursor size and position. ">2" keeps the size; any other variant reads
// a size field first. The cursor is then shown with cursor_size.

#include "interp/core/engine.h"

namespace interp {

void cmd_cursor(Engine& engine);

}  // namespace interp
