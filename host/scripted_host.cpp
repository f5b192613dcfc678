#include "host/scripted_host.h"

#include <cstdio>

namespace host {

namespace {
// Time that passes at each clock read and each empty key poll, so that a
// program spinning on either still sees time go by.
constexpr platform::Micros kClockPollStep = 50;
constexpr platform::Micros kKeyPollStep = 10;
// Key polls that find keys in the buffer once the script is over, before
// the run ends anyway: a program that looks at keys but never reads them.
constexpr int kMaxPollsPastUnreadKeys = 100000;
}  // namespace

ScriptedHost::ScriptedHost(KeyScript script, platform::WallClock origin,
                           platform::Micros idle_stop)
    : script_(std::move(script)), origin_(origin), idle_stop_(idle_stop) {}

void ScriptedHost::deliver_due() {
  if (!machine_) return;
  while (next_ < script_.events.size() && script_.events[next_].at <= now_) {
    const InputEvent& e = script_.events[next_];
    switch (e.kind) {
      case InputEvent::Kind::key:
        // A full buffer holds the rest back until the program makes room.
        if (machine_->keyboard().full()) return;
        machine_->keyboard().push(e.key);
        break;
      case InputEvent::Kind::button_down:
        machine_->mouse().set_left_button(true);
        break;
      case InputEvent::Kind::button_up:
        machine_->mouse().set_left_button(false);
        break;
      case InputEvent::Kind::move:
        machine_->mouse().move_by(e.dx, e.dy);
        break;
    }
    ++next_;
  }
}

void ScriptedHost::poll_input() {
  deliver_due();
  const bool unread = machine_ && machine_->keyboard().buffered() > 0;
  if (script_done() && now_ > stop_time()) {
    // Keys typed ahead are still the program's to read: the run ends once
    // it has read them, or once it has polled past them so long that it
    // never will.
    if (!unread || ++polls_past_unread_keys_ > kMaxPollsPastUnreadKeys) {
      throw platform::HostStop("key script finished");
    }
  }
  if (!unread) now_ += kKeyPollStep;
}

void ScriptedHost::wait_for_input(std::optional<platform::Micros> deadline) {
  std::optional<platform::Micros> target = deadline;
  if (next_ < script_.events.size()) {
    const InputEvent& e = script_.events[next_];
    bool blocked = e.kind == InputEvent::Kind::key && machine_ && machine_->keyboard().full();
    if (!blocked && (!target || e.at < *target)) target = e.at;
  }
  if (!target) target = stop_time() + 1;
  now_ = std::max(now_ + 1, *target);
  deliver_due();
}

void ScriptedHost::clock_polled() { now_ += kClockPollStep; }

platform::WallClock default_script_clock() { return {1994, 3, 1, 9, 0, 0}; }

std::optional<platform::WallClock> parse_clock(const std::string& text) {
  platform::WallClock c;
  char tail;
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &c.year, &c.month, &c.day, &c.hour,
                  &c.minute, &c.second, &tail) != 6) {
    return std::nullopt;
  }
  if (c.year < 1980 || c.year > 2099 || c.month < 1 || c.month > 12 || c.hour < 0 || c.hour > 23 ||
      c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59) {
    return std::nullopt;
  }
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = c.year % 4 == 0 && (c.year % 100 != 0 || c.year % 400 == 0);
  int days = kDays[c.month - 1] + (c.month == 2 && leap ? 1 : 0);
  if (c.day < 1 || c.day > days) return std::nullopt;
  return c;
}

}  // namespace host
