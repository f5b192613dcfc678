#include "interp/core/engine.h"

namespace interp {

void Engine::print_message(uint16_t offset) {
  platform::Registers r;
  r.ax = 0x0900;
  r.ds = segment();
  r.dx = offset;
  dos(r);
}

}  // namespace interp
