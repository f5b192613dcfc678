#pragma once
// The front end for people: the machine's display page in the terminal the
// runner was started from, keys and the mouse from it, time from the real
// clock. Frames are drawn when the program waits and, while it keeps busy,
// at most sixty times a second; waiting blocks in poll(), so a program
// waiting for a key costs no CPU.

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "host/frame_capture.h"
#include "host/terminal_input.h"
#include "host/terminal_mouse.h"
#include "host/terminal_screen.h"
#include "host/terminal_session.h"
#include "host/terminal_signals.h"
#include "platform/host_services.h"
#include "platform/machine.h"

namespace host {

class TerminalHost : public platform::HostServices {
 public:
  struct Settings {
    bool mouse = true;  // report the mouse, when the terminal can
  };

  // Takes the terminal on standard input and output. Nothing, with a
  // message, when they are not a terminal or its type is unknown.
  static std::unique_ptr<TerminalHost> open(const Settings& settings, std::string& error);
  ~TerminalHost() override;

  // The machine whose screen is shown and whose keyboard and mouse are fed.
  void attach(platform::Machine& machine);
  // Whether the mouse can be reported (asked for and the terminal has it):
  // the machine gets a mouse driver only then. It is reported while the
  // running program has reset the driver, so that in a program that has no
  // use for it (a book) the mouse selects text as in any terminal program.
  bool mouse_enabled() const { return mouse_; }
  // Hands the terminal back: screen, modes, and what stderr held, with the
  // attached machine's last screen left in the terminal's own. Again is
  // harmless.
  void close();

  platform::Micros now() override;
  platform::WallClock clock_origin() override { return origin_; }
  void poll_input() override;
  void wait_for_input(std::optional<platform::Micros> deadline) override;
  void clock_polled() override;
  void display_polled(platform::Micros next_change) override;
  void beep() override;

 private:
  TerminalHost() = default;

  // close(), with the machine's last screen or (from the destructor, when
  // the machine may be gone) without it.
  void give_back(bool with_last_screen);

  // Waits up to timeout_ms (-1: no limit) for the terminal or the self-pipe,
  // reads what came and acts on it. True when something came.
  bool wait_for_terminal(int timeout_ms);
  void read_terminal();
  void handle_wake();
  void expire_escape_if_due();
  // What every poll does first: a lone Esc that has waited long enough
  // becomes a key, decoded input goes to the machine, a due frame is drawn.
  void catch_up();
  // Sleeps until `until` at the latest, waking for input or a frame that
  // falls due, then catches up.
  void sleep_until(platform::Micros until);
  // Hands decoded events to the machine; true when any was delivered.
  bool deliver();
  // Decoded events into the queues: keys here, mouse reports in pointer_.
  void take_events();
  // Mouse reporting on while the running program uses the mouse, off while not.
  void follow_mouse_use();
  // Draws the frame now (force) or when the frame interval allows.
  void render(bool force);
  void query_size();
  void write_out(const std::string& bytes);
  // Milliseconds until machine time `at`, rounded up; 0 when past.
  int millis_until(platform::Micros at);

  TerminalSession session_;
  std::unique_ptr<TerminalSignalGuard> signals_;
  std::unique_ptr<TerminalScreen> screen_;
  TerminalInput input_;
  std::deque<platform::KeyCode> queued_;
  platform::Machine* machine_ = nullptr;
  std::string bell_;
  std::string clear_at_end_;  // the terminal has no alternate screen
  bool mouse_ = false;
  bool closed_ = false;
  TerminalMouse pointer_;
  // A mouse report reached the driver since the program last waited.
  bool mouse_news_ = false;

  std::chrono::steady_clock::time_point start_;
  platform::WallClock origin_;
  uint64_t origin_micros_of_day_ = 0;

  platform::Micros escape_delay_ = 25000;
  platform::Micros escape_deadline_ = 0;  // when a partial sequence counts as keys
  platform::Micros last_frame_ = 0;
  bool frame_sent_ = false;
  bool frame_deferred_ = false;
  Frame last_frame_drawn_;
  FrameStamp drawn_stamp_;
  platform::Micros last_input_check_ = 0;
  // A program reading the clock in a tight loop sleeps to the next tick.
  platform::Micros last_clock_poll_ = 0;
  platform::Micros last_display_poll_ = 0;
  int display_polls_ = 0;
  uint64_t last_clock_tick_ = ~0ull;
  int same_tick_polls_ = 0;
};

}  // namespace host
