#include "host/terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "host/frame_capture.h"
#include "host/narrow_glyphs.h"
#include "host/terminfo.h"
#include "platform/bios/timer.h"
#include "platform/memory.h"

namespace host {

using platform::Micros;

namespace {

constexpr Micros kFrameInterval = 16667;  // sixty frames a second at most
// How often a program that polls the keyboard without waiting has the
// terminal read for it: keys reach it within a millisecond.
constexpr Micros kInputCheckInterval = 1000;
// Clock reads closer together than this are a busy loop, not a program
// looking at the time now and then.
constexpr Micros kTightClockLoop = 1000;
// So many such reads in one tick make a loop waiting for the clock to move
// (reading the date and then the time is two reads, and no loop).
constexpr int kBusyClockPolls = 8;

// Presses and releases (1000), all motion so the pointer follows the
// terminal's even with no button held (1003), in the SGR form (1006), which
// names the released button and has no limit at column 223.
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";

// The timer tick of a moment of the day, and the first microsecond of a tick.
constexpr uint64_t kTickScale = platform::kCountsPerTick * 1000000ull;

uint64_t tick_of(uint64_t micros_of_day) { return micros_of_day * platform::kTimerInputHz / kTickScale; }

uint64_t start_of_tick(uint64_t tick) {
  return (tick * kTickScale + platform::kTimerInputHz - 1) / platform::kTimerInputHz;
}

}  // namespace

std::unique_ptr<TerminalHost> TerminalHost::open(const Settings& settings, std::string& error) {
  if (!::isatty(0) || !::isatty(1)) {
    error = "standard input and output must be a terminal (use --keys for a scripted run)";
    return nullptr;
  }
  auto description = describe_terminal(1, error);
  if (!description) return nullptr;
  const TerminalDescription& d = *description;

  std::unique_ptr<TerminalHost> host(new TerminalHost);
  host->mouse_ = settings.mouse && d.mouse;
  if (const char* delay = std::getenv("ESCDELAY")) {
    // The ncurses setting, in milliseconds, for those who have tuned it.
    char* end = nullptr;
    long ms = std::strtol(delay, &end, 10);
    if (end != delay && *end == '\0' && ms >= 0 && ms <= 10000) host->escape_delay_ = Micros(ms) * 1000;
  }

  TerminalTraits traits = terminal_traits(d);
  // A terminal in a locale without UTF-8 gets no byte of 80h or above.
  traits.utf8 = locale_is_utf8();
  host->screen_ = std::make_unique<TerminalScreen>(traits);
  host->bell_ = d.bell_sequence.empty() ? std::string("\a") : d.bell_sequence;

  TerminalSession::Sequences seq;
  seq.enter = d.enter_alternate + d.keypad_on;
  if (!traits.utf8) seq.enter += d.enable_alternate_chars;
  // The screen keeps its scroll region between frames: the whole terminal
  // scrolls again once it is handed back, in its own characters.
  seq.leave = std::string(d.scroll_region ? "\x1b[r" : "") +
              (traits.utf8 ? "" : traits.exit_alternate_chars) + "\x1b[0m" + traits.show_cursor +
              d.keypad_off + d.leave_alternate;
  seq.cursor_reset = kCursorStyleReset;
  // Without a screen of its own to go back to, the terminal keeps the
  // program's last frame: it is cleared before the program's rows are left.
  if (d.enter_alternate.empty()) {
    host->clear_at_end_ = d.clear_sequence.empty() ? "\x1b[H\x1b[2J" : d.clear_sequence;
  }
  if (host->mouse_) {
    seq.mouse_on = kMouseOn;
    seq.mouse_off = kMouseOff;
  }

  // Machine time 0 is the start of the current second, so the DOS clock
  // shows the same second as the host's.
  auto wall = std::chrono::system_clock::now();
  auto steady = std::chrono::steady_clock::now();
  auto since_epoch = std::chrono::duration_cast<std::chrono::microseconds>(wall.time_since_epoch());
  std::time_t seconds = std::time_t(since_epoch.count() / 1000000);
  host->start_ = steady - std::chrono::microseconds(since_epoch.count() % 1000000);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  host->origin_ = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
  host->origin_micros_of_day_ =
      (uint64_t(local.tm_hour) * 3600 + uint64_t(local.tm_min) * 60 + uint64_t(local.tm_sec)) *
      1000000ull;

  // The handlers first: from the moment the terminal is taken, every way
  // out gives it back.
  host->signals_ = std::make_unique<TerminalSignalGuard>(host->session_);
  {
    TerminalSignalBlock block;
    if (!host->session_.open(0, 1, std::move(seq), error)) return nullptr;
  }
  host->query_size();
  return host;
}

TerminalHost::~TerminalHost() { give_back(false); }

void TerminalHost::attach(platform::Machine& machine) { machine_ = &machine; }

void TerminalHost::close() { give_back(true); }

void TerminalHost::give_back(bool with_last_screen) {
  if (closed_) return;
  closed_ = true;
  // The program's last screen stays, as on the PC, with the shell's prompt
  // after it.
  std::string after = clear_at_end_;
  if (with_last_screen && machine_) after += screen_->leave_behind(capture_frame(*machine_, false));
  {
    TerminalSignalBlock block;
    session_.close(after);
  }
  signals_.reset();
}

Micros TerminalHost::now() {
  return Micros(std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - start_)
                    .count());
}

int TerminalHost::millis_until(Micros at) {
  Micros t = now();
  if (at <= t) return 0;
  Micros ms = (at - t + 999) / 1000;
  return int(std::min<Micros>(ms, 1000000));
}

void TerminalHost::poll_input() {
  // A program polling in a loop asks far more often than keys come: the
  // terminal is looked at once in a while; waits look at once.
  Micros t = now();
  if (t - last_input_check_ >= kInputCheckInterval || t < last_input_check_) {
    last_input_check_ = t;
    wait_for_terminal(0);
  }
  catch_up();
}

void TerminalHost::catch_up() {
  expire_escape_if_due();
  deliver();
  render(false);
}

void TerminalHost::sleep_until(Micros until) {
  if (frame_deferred_) until = std::min(until, last_frame_ + kFrameInterval);
  if (input_.pending()) until = std::min(until, escape_deadline_);
  wait_for_terminal(millis_until(until));
  catch_up();
}

void TerminalHost::wait_for_input(std::optional<Micros> deadline) {
  // The program waits: what it drew is complete.
  render(true);
  if (mouse_news_) {
    // The mouse changed while the program was busy: it wakes to look.
    mouse_news_ = false;
    return;
  }
  for (;;) {
    expire_escape_if_due();
    if (deliver()) {
      mouse_news_ = false;
      return;
    }
    if (deadline && now() >= *deadline) return;
    int timeout = deadline ? millis_until(*deadline) : -1;
    if (input_.pending()) {
      int esc = millis_until(escape_deadline_);
      timeout = timeout < 0 ? esc : std::min(timeout, esc);
    }
    if (auto held = pointer_.held_until()) {
      // A mouse report waits for the program to read the buttons: it goes
      // anyway once it has waited long enough.
      int ms = millis_until(*held);
      timeout = timeout < 0 ? ms : std::min(timeout, ms);
    }
    wait_for_terminal(timeout);
  }
}

void TerminalHost::clock_polled() {
  catch_up();
  Micros t = now();
  uint64_t tick = tick_of(origin_micros_of_day_ + t);
  bool tight = tick == last_clock_tick_ && t - last_clock_poll_ < kTightClockLoop;
  same_tick_polls_ = tight ? same_tick_polls_ + 1 : 0;
  if (same_tick_polls_ >= kBusyClockPolls) {
    // Nothing the program can see changes before the next tick: sleep until
    // then, waking for input or a frame that falls due.
    sleep_until(start_of_tick(tick + 1) - origin_micros_of_day_);
    t = now();
    tick = tick_of(origin_micros_of_day_ + t);
    same_tick_polls_ = 0;
  }
  last_clock_poll_ = t;
  last_clock_tick_ = tick;
}

void TerminalHost::display_polled(Micros next_change) {
  // A retrace wait comes seventy times a second, far more often than the
  // timer tick the clock rule sleeps to; sleeping to the tick would slow
  // every animation to eighteen steps a second.
  catch_up();
  Micros t = now();
  bool tight = t - last_display_poll_ < kTightClockLoop;
  display_polls_ = tight ? display_polls_ + 1 : 0;
  if (display_polls_ >= kBusyClockPolls && next_change > t) {
    sleep_until(next_change);
    display_polls_ = 0;
    t = now();
  }
  last_display_poll_ = t;
}

void TerminalHost::beep() { write_out(bell_); }

bool TerminalHost::wait_for_terminal(int timeout_ms) {
  if (closed_) return false;
  pollfd fds[2] = {{session_.in_fd(), POLLIN, 0}, {session_.wake_fd(), POLLIN, 0}};
  int n = ::poll(fds, 2, timeout_ms);
  if (n <= 0) return false;  // timed out, or a signal came (the pipe tells which)
  if (fds[1].revents & POLLIN) handle_wake();
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) read_terminal();
  return true;
}

void TerminalHost::read_terminal() {
  char buffer[4096];
  ssize_t n = ::read(session_.in_fd(), buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) throw platform::HostStop("the terminal has gone away");
  input_.feed(std::string_view(buffer, size_t(n)));
  take_events();
  if (input_.pending()) escape_deadline_ = now() + escape_delay_;
}

void TerminalHost::take_events() {
  for (const TerminalEvent& e : input_.take()) {
    if (e.kind == TerminalEvent::Kind::key) {
      queued_.push_back(e.key);
    } else if (session_.reporting_mouse()) {
      pointer_.push(e.mouse);
    }
  }
}

void TerminalHost::expire_escape_if_due() {
  if (!input_.pending() || now() < escape_deadline_) return;
  input_.expire();
  take_events();
}

void TerminalHost::handle_wake() {
  char why[64];
  bool resized = false, continued = false;
  for (;;) {
    ssize_t n = ::read(session_.wake_fd(), why, sizeof why);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      resized |= why[i] == TerminalSession::kResized;
      continued |= why[i] == TerminalSession::kContinued;
    }
  }
  if (continued) {
    screen_->invalidate();
    // The stop gave the cursor its own shape back.
    if (!session_.cursor_shaped()) screen_->cursor_given_back();
  }
  if (resized || continued) {
    query_size();
    render(true);
  }
}

bool TerminalHost::deliver() {
  if (!machine_) return false;
  bool any = false;
  while (!queued_.empty()) {
    // A full buffer holds the rest back until the program makes room.
    if (machine_->keyboard().full()) break;
    machine_->keyboard().push(queued_.front());
    queued_.pop_front();
    any = true;
  }
  if (session_.reporting_mouse() && pointer_.deliver(machine_->mouse(), now())) {
    mouse_news_ = true;
    any = true;
  }
  return any;
}

void TerminalHost::follow_mouse_use() {
  bool wanted = mouse_ && machine_->mouse_in_use();
  if (wanted == session_.reporting_mouse()) return;
  // What came before the program stopped using the mouse reaches the driver
  // at once, so that no button stays down for the next one.
  if (!wanted) pointer_.deliver_all(machine_->mouse());
  TerminalSignalBlock block;
  session_.report_mouse(wanted);
}

void TerminalHost::render(bool force) {
  if (!machine_ || closed_) return;
  follow_mouse_use();
  // Nothing the frame depends on has changed since it was drawn: no need
  // to look at the screen at all (a print-out polls the keys after every
  // byte, and leaves the screen alone between its boxes).
  FrameStamp stamp = stamp_frame(*machine_, mouse_);
  if (frame_sent_ && stamp == drawn_stamp_ && !screen_->needs_full_redraw()) {
    frame_deferred_ = false;
    return;
  }
  Micros t = now();
  if (!force && frame_sent_ && t < last_frame_ + kFrameInterval) {
    frame_deferred_ = true;
    return;
  }
  Frame f = capture_frame(*machine_, mouse_);
  drawn_stamp_ = stamp;
  frame_deferred_ = false;
  if (frame_sent_ && f == last_frame_drawn_ && !screen_->needs_full_redraw()) return;
  std::string bytes = screen_->update(f);
  last_frame_drawn_ = f;
  frame_sent_ = true;
  last_frame_ = t;
  write_out(bytes);
}

void TerminalHost::query_size() {
  winsize ws{};
  if (::ioctl(session_.out_fd(), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    screen_->resize(ws.ws_row, ws.ws_col);
  }
}

void TerminalHost::write_out(const std::string& bytes) {
  if (bytes.empty()) return;
  TerminalSignalBlock block;
  // Stopped (the terminal handed back for a while): the frame is drawn anew
  // on the way back in.
  if (!session_.entered()) return;
  write_all(session_.out_fd(), bytes.data(), bytes.size());
  session_.set_cursor_shaped(screen_->cursor_shaped());
}

}  // namespace host
