#include "interp/core/clock.h"

namespace interp {

DayTime time_in_centiseconds(Engine& e) {
  platform::Registers r;
  r.ax = 0x2C00;
  e.dos(r);
  return {uint16_t(r.ch() * 60 + r.cl()), uint16_t(r.dh() * 100 + r.dl())};
}

}  // namespace interp
