#pragma once
// The clock reading on which the engine's timeouts rest: the DOS time of day
// as a minute of the day and the hundredths of a second within that minute.

#include <cstdint>

#include "interp/core/engine.h"

namespace interp {

struct DayTime {
  uint16_t minute = 0;  // hours x 60 + minutes, 0 to 1439
  uint16_t centis = 0;  // seconds x 100 + hundredths, below 6000
};

inline constexpr uint32_t kCentisPerMinute = 6000;
inline constexpr uint32_t kMinutesPerDay = 1440;

// DOS function 2Ch.
DayTime time_in_centiseconds(Engine& engine);

}  // namespace interp
