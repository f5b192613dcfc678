#pragma once
// "A": wait for a key ("AA" its scan code, "AB" its character) with a timeout
// in seconds, or empty the keyboard buffer.

#include "interp/core/engine.h"

namespace interp {

void cmd_wait_key(Engine& engine);

}  // namespace interp
