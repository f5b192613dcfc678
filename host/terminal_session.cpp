#include "host/terminal_session.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // A terminal that is slow to take output: wait for it.
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        ::select(fd + 1, nullptr, &set, nullptr, nullptr);
        continue;
      }
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

bool TerminalSession::open(int in_fd, int out_fd, Sequences sequences, std::string& error) {
  if (::tcgetattr(in_fd, &saved_) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  in_ = in_fd;
  out_ = out_fd;
  wake_read_ = pipe_fds[0];
  wake_write_ = pipe_fds[1];
  sequences_ = std::move(sequences);

  raw_ = saved_;
  // Every key reaches the program: no echo, no line editing, no signals from
  // Ctrl-C, Ctrl-Z or Ctrl-\, no flow control on Ctrl-S and Ctrl-Q, no CR
  // to LF on input and no LF to CR LF on output.
  raw_.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw_.c_oflag &= ~tcflag_t(OPOST);
  raw_.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw_.c_cflag &= ~tcflag_t(CSIZE | PARENB);
  raw_.c_cflag |= CS8;
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;

  // Messages written to stderr while the screen is taken would land in the
  // middle of it; they wait in a memory file and are shown after.
  if (::isatty(2)) {
    held_stderr_ = ::memfd_create("bookdisk-stderr", MFD_CLOEXEC);
    if (held_stderr_ >= 0) {
      saved_stderr_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
      if (saved_stderr_ < 0 || ::dup2(held_stderr_, 2) < 0) {
        if (saved_stderr_ >= 0) ::close(saved_stderr_);
        ::close(held_stderr_);
        saved_stderr_ = held_stderr_ = -1;
      }
    }
  }
  open_ = 1;
  enter();
  return true;
}

TerminalSession::~TerminalSession() {
  close();
  if (wake_read_ >= 0) ::close(wake_read_);
  if (wake_write_ >= 0) ::close(wake_write_);
}

void TerminalSession::enter() {
  if (!open_ || entered_) return;
  ::tcsetattr(in_, TCSADRAIN, &raw_);
  write_all(out_, sequences_.enter.data(), sequences_.enter.size());
  if (mouse_) write_all(out_, sequences_.mouse_on.data(), sequences_.mouse_on.size());
  entered_ = 1;
}

void TerminalSession::report_mouse(bool on) {
  if (on == (mouse_ != 0)) return;
  mouse_ = on ? 1 : 0;
  if (!entered_) return;
  const std::string& s = on ? sequences_.mouse_on : sequences_.mouse_off;
  write_all(out_, s.data(), s.size());
}

void TerminalSession::leave() {
  if (!entered_) return;
  entered_ = 0;
  if (mouse_) write_all(out_, sequences_.mouse_off.data(), sequences_.mouse_off.size());
  if (shaped_) write_all(out_, sequences_.cursor_reset.data(), sequences_.cursor_reset.size());
  shaped_ = 0;
  write_all(out_, sequences_.leave.data(), sequences_.leave.size());
  ::tcsetattr(in_, TCSADRAIN, &saved_);
}

void TerminalSession::close(const std::string& after) {
  if (!open_) return;
  bool was_entered = entered_;
  leave();
  open_ = 0;
  write_all(out_, after.data(), after.size());
  // Keys and mouse reports still in flight belong to the program, not to
  // the shell that gets the terminal back.
  if (was_entered) ::tcflush(in_, TCIFLUSH);
  release_stderr();
}

void TerminalSession::release_stderr() {
  if (saved_stderr_ < 0) return;
  int real = saved_stderr_;
  saved_stderr_ = -1;
  ::dup2(real, 2);
  ::close(real);
  if (held_stderr_ >= 0) {
    char buffer[4096];
    ::lseek(held_stderr_, 0, SEEK_SET);
    for (;;) {
      ssize_t n = ::read(held_stderr_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      write_all(2, buffer, size_t(n));
    }
    ::close(held_stderr_);
    held_stderr_ = -1;
  }
}

void TerminalSession::wake(char why) {
  if (wake_write_ < 0) return;
  int saved = errno;
  // A full pipe already has a byte waiting: the host looks anyway.
  [[maybe_unused]] ssize_t n = ::write(wake_write_, &why, 1);
  errno = saved;
}

}  // namespace host
