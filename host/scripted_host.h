#pragma once
// The headless front end of tests and scripted runs: keys come from a key
// script, time is virtual and passes only while the program waits, so timed
// waits run out at once in real time. When the script is used up the run goes
// on in virtual time and stops (HostStop) at the first key poll that comes
// more than idle_stop after the script's end.

#include <cstdint>
#include <string>

#include "host/key_script.h"
#include "platform/host_services.h"
#include "platform/machine.h"

namespace host {

class ScriptedHost : public platform::HostServices {
 public:
  ScriptedHost(KeyScript script, platform::WallClock origin, platform::Micros idle_stop);

  // The machine whose keyboard and mouse the script types into.
  void attach(platform::Machine& machine) { machine_ = &machine; }

  platform::Micros now() override { return now_; }
  platform::WallClock clock_origin() override { return origin_; }
  void poll_input() override;
  void wait_for_input(std::optional<platform::Micros> deadline) override;
  void clock_polled() override;
  void beep() override { ++beeps_; }

  int beeps() const { return beeps_; }
  bool script_done() const { return next_ >= script_.events.size(); }
  platform::Micros stop_time() const { return script_.end + idle_stop_; }

 private:
  void deliver_due();

  KeyScript script_;
  platform::WallClock origin_;
  platform::Micros idle_stop_;
  platform::Machine* machine_ = nullptr;
  platform::Micros now_ = 0;
  size_t next_ = 0;
  int polls_past_unread_keys_ = 0;
  int beeps_ = 0;
};

// The default clock of scripted runs: a fixed moment, so runs repeat.
platform::WallClock default_script_clock();
// "YYYY-MM-DD HH:MM:SS"
std::optional<platform::WallClock> parse_clock(const std::string& text);

}  // namespace host
