#include "interp/core/engine.h"
#include "platform/dos/dos_calls.h"

namespace interp {

void Engine::print_message(uint16_t offset) {
  platform::dos::print_string(machine_, {segment(), offset});
}

}  // namespace interp
