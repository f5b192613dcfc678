#pragma once
// Taking the terminal and handing it back: raw modes, the alternate screen,
// mouse reporting, and stderr held back while the screen is taken. enter()
// and leave() use only calls a signal handler may make (write, tcsetattr,
// dup2), so the signal handlers of terminal_signals.h give the terminal back
// on every way out with the same code as a normal end.

#include <termios.h>

#include <csignal>
#include <string>

namespace host {

class TerminalSession {
 public:
  struct Sequences {
    std::string enter;      // alternate screen, keypad mode
    std::string leave;      // the same undone
    std::string mouse_on;   // mouse reporting, while the program uses the mouse
    std::string mouse_off;
    std::string cursor_reset;  // the terminal's own cursor shape again
  };

  TerminalSession() = default;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  // Takes the terminal of in_fd/out_fd; false with a message when it cannot.
  bool open(int in_fd, int out_fd, Sequences sequences, std::string& error);
  // Gives the terminal back for good: leave(), then `after` written to the
  // terminal's own screen (what the program leaves there), pending input
  // dropped so it does not reach the shell, stderr replayed. Safe to call
  // again.
  void close(const std::string& after = {});

  // Raw mode and the enter sequence; nothing when entered already or closed.
  void enter();
  // The terminal as it was; nothing when not entered.
  void leave();
  bool entered() const { return entered_ != 0; }
  // Mouse reporting on or off, now and whenever the terminal is entered
  // again; leaving turns it off. Called with the terminal signals blocked.
  void report_mouse(bool on);
  bool reporting_mouse() const { return mouse_ != 0; }
  // Whether the cursor has a shape of the program's, which leaving puts
  // back with cursor_reset (and forgets). Set with the terminal signals
  // blocked, after the bytes that shaped it.
  void set_cursor_shaped(bool shaped) { shaped_ = shaped ? 1 : 0; }
  bool cursor_shaped() const { return shaped_ != 0; }

  // What went to stderr while the screen was taken, written to the real
  // stderr, which is put back.
  void release_stderr();

  // The self-pipe: signal handlers write a byte (kResized, kContinued),
  // the host polls wake_fd().
  static constexpr char kResized = 'W';
  static constexpr char kContinued = 'C';
  int wake_fd() const { return wake_read_; }
  void wake(char why);

  int in_fd() const { return in_; }
  int out_fd() const { return out_; }

 private:
  int in_ = -1, out_ = -1;
  termios saved_{};
  termios raw_{};
  Sequences sequences_;
  volatile sig_atomic_t open_ = 0;
  volatile sig_atomic_t entered_ = 0;
  volatile sig_atomic_t mouse_ = 0;
  volatile sig_atomic_t shaped_ = 0;
  int saved_stderr_ = -1;  // the real stderr while fd 2 goes to held_stderr_
  int held_stderr_ = -1;
  int wake_read_ = -1, wake_write_ = -1;
};

// Writes all of text to fd, across partial writes and interruptions.
// Async-signal-safe.
bool write_all(int fd, const char* data, size_t size);

}  // namespace host
