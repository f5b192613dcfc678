#include "interp/core/clock.h"
#include "platform/dos/dos_calls.h"

namespace interp {

DayTime time_in_centiseconds(Engine& e) {
  platform::dos::Time t = platform::dos::get_time(e.machine());
  return {uint16_t(t.hour * 60 + t.minute), uint16_t(t.second * 100 + t.hundredths)};
}

}  // namespace interp
