#pragma once
// The system timer and the time of day. Time comes from the host: the clock
// origin (a local date and time) plus machine time. The BIOS tick count in the
// data area runs at 1193182 / 65536 ticks a second from midnight, and the DOS
// time is derived from it, so its hundredths move in steps of one tick.

#include <cstdint>

#include "platform/host_services.h"
#include "platform/memory.h"
#include "platform/registers.h"

namespace platform {

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int day_of_week = 2;  // 0 = Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// The timer chip counts its 1193182 Hz input down from 65536 for each tick.
inline constexpr uint64_t kTimerInputHz = 1193182;
inline constexpr uint64_t kCountsPerTick = 65536;
inline constexpr uint32_t kTicksPerDay = 0x1800B0;
// One tick, to the microsecond below.
inline constexpr Micros kTickMicros = 54925;
static_assert(kTickMicros == kCountsPerTick * 1000000 / kTimerInputHz);

class Timer {
 public:
  Timer(Memory& memory, HostServices& host) : memory_(memory), host_(host) {}

  // Reads the clock, writes the tick count into the BIOS data area, returns it.
  uint32_t ticks();
  // The DOS view of the date and time of day.
  DateTime now();

  // Interrupt 1Ah.
  void service(Registers& r);

 private:
  struct Moment {
    int64_t origin_day;      // days since 1970-01-01 of the clock origin
    uint64_t origin_micros;  // time of day of the origin
    uint64_t elapsed_ticks;  // timer ticks since the origin
  };
  Moment moment();

  Memory& memory_;
  HostServices& host_;
};

// Days since 1970-01-01 for a civil date, and back.
int64_t days_from_civil(int year, int month, int day);
void civil_from_days(int64_t days, int& year, int& month, int& day);

}  // namespace platform
