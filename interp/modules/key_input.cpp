#include "interp/modules/key_input.h"

#include "interp/core/clock.h"
#include "interp/core/startup.h"
#include "platform/bios/bios_calls.h"
#include "platform/bios/key_codes.h"
#include "platform/bios/timer.h"

namespace interp {

namespace L = layout;
using platform::KeyCode;
using platform::Micros;
namespace keys = platform::keys;

namespace {

// The pointer's home and the fixed vertical thresholds, in driver units.
constexpr uint16_t kHomeX = 319;
constexpr uint16_t kHomeY = 100;
constexpr uint16_t kUpBelow = 80;
constexpr uint16_t kDownFrom = 116;
// While a mouse is present it has to be polled: the idle call then sleeps
// one timer tick at most.
constexpr Micros kMousePollMicros = platform::kTickMicros;
constexpr Micros kMicrosPerCenti = 10000;

void set_pointer(Engine& e, uint16_t x, uint16_t y) {
  platform::bios::set_mouse_position(e.machine(), x, y);
}

// Hundredths since midnight of the day the wait began: a reading whose
// minute is smaller than the start's lies past midnight (a wait lasts at most
// 255 seconds, so it crosses midnight once at most).
uint32_t centis_since_midnight(DayTime t, uint16_t start_minute) {
  uint32_t minute = t.minute;
  if (minute < start_minute) minute += kMinutesPerDay;
  return minute * kCentisPerMinute + t.centis;
}

}  // namespace

std::optional<KeyCode> keys_from_mouse(Engine& e) {
  EngineState& s = e.state();
  platform::bios::MouseState mouse = platform::bios::mouse_state(e.machine());
  uint16_t x = mouse.x, y = mouse.y;
  std::optional<KeyCode> key;
  if (mouse.buttons & 1) {
    if (s.get(L::kInputMouseState) != 0x80) {
      s.set(L::kInputMouseState, 0x80);
      key = keys::kEnter;
    }
  } else {
    s.set(L::kInputMouseState, 0x81);
  }
  if (!key) {
    if (x >= s.get(L::kMenuMouseRightLimit)) {
      key = keys::kRight;
      set_pointer(e, kHomeX, y);
    } else if (x <= s.get(L::kMenuMouseLeftLimit)) {
      key = keys::kLeft;
      set_pointer(e, kHomeX, y);
    } else if (y < kUpBelow) {
      key = keys::kUp;
      set_pointer(e, x, kHomeY);
    } else if (y >= kDownFrom) {
      key = keys::kDown;
      set_pointer(e, x, kHomeY);
    }
  }
  if (key) s.set(L::kInputMouseEvents, uint8_t(s.get(L::kInputMouseEvents) + 1));
  return key;
}

std::optional<KeyCode> wait_key(Engine& e) {
  EngineState& s = e.state();
  platform::Machine& m = e.machine();
  s.set(L::kInputMouseEvents, 0);
  uint8_t timeout = s.get(L::kKeyTimeout);
  DayTime start{};
  uint32_t deadline = 0;  // hundredths since midnight of the start's day
  uint32_t now_centis = 0;
  if (timeout != 0) {
    start = time_in_centiseconds(e);
    now_centis = centis_since_midnight(start, start.minute);
    deadline = now_centis + uint32_t(timeout) * 100;
  }
  while (true) {
    bool mouse = s.get(L::kInputMouseState) != 0;
    // The idle call sleeps as long as nothing can happen: until a key when
    // there is neither a deadline nor a mouse to poll, else until the
    // deadline (converted from the DOS time to machine time) or the next
    // mouse poll, whichever is first.
    if (timeout == 0 && !mouse) {
      m.idle(platform::IdleHint::until_input());
    } else {
      Micros now = m.now();
      Micros until = mouse ? now + kMousePollMicros : now;
      if (timeout != 0) {
        Micros left = Micros(deadline > now_centis ? deadline - now_centis : 0) * kMicrosPerCenti;
        until = mouse ? std::min(until, now + left) : now + left;
      }
      m.idle(platform::IdleHint::until(until));
    }

    if (platform::bios::peek_key(m)) {
      KeyCode key = platform::bios::read_key(m);
      s.set_variable_low('G', uint8_t(key >> 8));
      if (key == keys::kCtrlC) return confirm_terminate(e);
      return key;
    }
    if (mouse) {
      if (auto key = keys_from_mouse(e)) return key;
    }
    if (timeout != 0) {
      now_centis = centis_since_midnight(time_in_centiseconds(e), start.minute);
      if (now_centis >= deadline) return std::nullopt;
    }
  }
}

}  // namespace interp
