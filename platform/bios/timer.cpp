#include "platform/bios/timer.h"

#include "platform/bios/bios_data_area.h"

namespace platform {

int64_t days_from_civil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(yoe + era * 400 + (month <= 2));
}

namespace {
constexpr uint64_t kCentisPerDay = 8640000ull;
uint64_t ticks_in(uint64_t micros) { return micros * kTimerInputHz / (kCountsPerTick * 1000000ull); }
uint64_t centis_in(uint64_t ticks) { return ticks * kCountsPerTick * 100ull / kTimerInputHz; }
}  // namespace

Timer::Moment Timer::moment() {
  host_.clock_polled();
  WallClock origin = host_.clock_origin();
  uint64_t start = (uint64_t(origin.hour) * 3600 + origin.minute * 60 + origin.second) * 1000000ull;
  return {days_from_civil(origin.year, origin.month, origin.day), start, ticks_in(host_.now())};
}

uint32_t Timer::ticks() {
  Moment m = moment();
  uint32_t t = uint32_t((ticks_in(m.origin_micros) + m.elapsed_ticks) % kTicksPerDay);
  memory_.set(bda::kStart, bda::kTickCount, t);
  return t;
}

DateTime Timer::now() {
  Moment m = moment();
  memory_.set(bda::kStart, bda::kTickCount,
              uint32_t((ticks_in(m.origin_micros) + m.elapsed_ticks) % kTicksPerDay));
  // The time of day moves in whole ticks from the moment the clock was set,
  // as DOS counts it, so the hundredths advance with the timer tick.
  uint64_t centis = m.origin_micros / 10000 + centis_in(m.elapsed_ticks);
  int64_t days = m.origin_day + int64_t(centis / kCentisPerDay);
  centis %= kCentisPerDay;
  DateTime dt;
  civil_from_days(days, dt.year, dt.month, dt.day);
  dt.day_of_week = int(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  dt.hour = int(centis / 360000);
  dt.minute = int(centis / 6000 % 60);
  dt.second = int(centis / 100 % 60);
  dt.hundredths = int(centis % 100);
  return dt;
}

void Timer::service(Registers& r) {
  if (r.ah() == 0x00) {
    uint32_t t = ticks();
    r.cx = uint16_t(t >> 16);
    r.dx = uint16_t(t);
    r.set_al(0);
  }
}

}  // namespace platform
