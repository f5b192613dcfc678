#pragma once
// Key scripts of scripted runs: what the user types and when.
//
//   Esc Enter Up PgDn F1 KP+ ...   named keys;  Ctrl-X  Alt-X
//   "text"                         typed character by character
//   x                              a single character typed as itself
//   wait:S                         S seconds of virtual time (decimals allowed)
//   down  up  click  move:DX,DY    the mouse: left button, a click, relative motion
//
// Tokens are separated by blanks or newlines.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/host_services.h"

namespace host {

struct InputEvent {
  enum class Kind { key, button_down, button_up, move };
  platform::Micros at = 0;
  Kind kind = Kind::key;
  platform::KeyCode key = 0;
  int dx = 0, dy = 0;
};

struct KeyScript {
  std::vector<InputEvent> events;
  platform::Micros end = 0;  // when the last event or wait is over
};

// The click holds the button this long, so a polling program sees it.
inline constexpr platform::Micros kClickHold = 100000;
// The longest time a script's waits and clicks may add up to (1e9 seconds).
inline constexpr platform::Micros kLongestScript = 1000000000ull * 1000000ull;

std::optional<KeyScript> parse_key_script(std::string_view text, std::string& error);

}  // namespace host
