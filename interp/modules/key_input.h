#pragma once
// The interpreter's one way of waiting for the user: the BIOS keyboard, the
// mouse turned into arrow keys and ENTER, the DOS idle call on every pass,
// and an optional timeout of key_timeout seconds.

#include <optional>

#include "interp/core/engine.h"

namespace interp {

// A KeyCode, or nothing when key_timeout seconds passed first. Keyboard keys
// set G; Ctrl-C asks "Terminate job (Y/N)?" and comes back as the N key.
std::optional<platform::KeyCode> wait_key(Engine& engine);

// The mouse's part of one pass of wait_key: ENTER for a new press of the left
// button, an arrow key for the pointer pushed past a limit (and the pointer
// put back to the middle on that axis), or nothing.
std::optional<platform::KeyCode> keys_from_mouse(Engine& engine);

}  // namespace interp
