#pragma once
// The active display page as text (25 lines of 80 characters, UTF-8) and as
// attributes (25 lines of 160 hex digits), each line ended by a newline.

#include <string>

#include "platform/machine.h"

namespace host {

std::string screen_text(platform::Machine& machine);
std::string screen_attributes(platform::Machine& machine);

}  // namespace host
