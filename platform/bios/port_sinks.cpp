#include "platform/bios/port_sinks.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

SinkResult result_of_errno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return SinkResult::out_of_room;
    default:
      return SinkResult::failed;
  }
}

ssize_t write_byte(int fd, uint8_t byte) {
  ssize_t n;
  do {
    n = ::write(fd, &byte, 1);
  } while (n < 0 && errno == EINTR);
  return n;
}

// A command that stopped reading must not end the runner with SIGPIPE: the
// signal is held back for the one write and, when that write raised it, taken
// away again before it is let through. The rest of the runner keeps its own
// handling of SIGPIPE.
ssize_t write_byte_to_pipe(int fd, uint8_t byte) {
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t saved_mask;
  pthread_sigmask(SIG_BLOCK, &pipe_only, &saved_mask);
  sigset_t pending;
  sigpending(&pending);
  bool already_pending = sigismember(&pending, SIGPIPE) == 1;

  ssize_t n = write_byte(fd, byte);
  int error = errno;
  if (n < 0 && error == EPIPE && !already_pending) {
    const timespec no_wait{0, 0};
    while (sigtimedwait(&pipe_only, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr);
  errno = error;
  return n;
}

// The process groups of the print commands that run now, for
// signal_print_commands, which a signal handler calls: a fixed table of
// atomic slots, since a handler may not take locks or allocate.
constexpr int kMaxPrintCommands = 16;
volatile sig_atomic_t g_print_groups[kMaxPrintCommands] = {};

void add_print_group(pid_t group) {
  for (volatile sig_atomic_t& slot : g_print_groups) {
    if (slot == 0) {
      slot = group;
      return;
    }
  }
}

void remove_print_group(pid_t group) {
  for (volatile sig_atomic_t& slot : g_print_groups) {
    if (slot == group) slot = 0;
  }
}

}  // namespace

void signal_print_commands(int sig) {
  for (volatile sig_atomic_t& slot : g_print_groups) {
    pid_t group = slot;
    if (group > 0) ::kill(-group, sig);
  }
}

// --- FileSink ---------------------------------------------------------------

FileSink::~FileSink() {
  if (fd_ >= 0) ::close(fd_);
}

SinkResult FileSink::write(uint8_t byte) {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) return result_of_errno(errno);
  }
  if (write_byte(fd_, byte) == 1) return SinkResult::accepted;
  return result_of_errno(errno);
}

void FileSink::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// --- PipeSink ---------------------------------------------------------------

PipeSink::~PipeSink() { end_command(nullptr); }

bool PipeSink::start() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  // The writing end does not block, so that a command that stops reading
  // makes a byte time out instead of holding the machine for ever.
  ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copy, so only the child's standard
  // input stays open; the writing end never reaches the command, which would
  // otherwise wait for an end of input that never comes.
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  // The screen belongs to the program being run: what the command prints
  // (tee's copy, a spooler's job number) would land on top of it. A command
  // whose output matters sends it somewhere itself; its errors still show.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipe_only);
  // A group of its own (its number the command's process id): a signal that
  // ends the runner reaches the command and its children through it.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::string shell = "/bin/sh";
  std::string dash_c = "-c";
  char* argv[] = {shell.data(), dash_c.data(), command_.data(), nullptr};
  pid_t pid = -1;
  int error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[0]);
  if (error != 0) {
    ::close(ends[1]);
    if (!problem_) problem_ = "the print command \"" + command_ + "\" could not be started: " + std::strerror(error);
    return false;
  }
  fd_ = ends[1];
  child_ = pid;
  add_print_group(pid);
  return true;
}

void PipeSink::note_end(int wait_status) {
  remove_print_group(child_);
  child_ = -1;
  if (problem_) return;
  std::string name = "the print command \"" + command_ + "\"";
  if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) != 0) {
    problem_ = name + " ended with status " + std::to_string(WEXITSTATUS(wait_status));
  } else if (WIFSIGNALED(wait_status)) {
    problem_ = name + " was ended by signal " + std::to_string(WTERMSIG(wait_status)) + " (" +
               strsignal(WTERMSIG(wait_status)) + ")";
  }
}

void PipeSink::end_command(const WaitNotice& waiting) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (child_ <= 0) return;
  int status = 0;
  // Most commands end as soon as their input does: a short grace before
  // saying that the runner waits.
  for (int i = 0; i < 20; ++i) {
    pid_t got = ::waitpid(child_, &status, WNOHANG);
    if (got == child_) return note_end(status);
    if (got < 0 && errno != EINTR) {
      remove_print_group(child_);
      child_ = -1;
      return;
    }
    const timespec pause{0, 5000000};
    ::nanosleep(&pause, nullptr);
  }
  if (waiting) waiting("waiting for the print command \"" + command_ + "\" to end");
  pid_t got;
  while ((got = ::waitpid(child_, &status, 0)) < 0 && errno == EINTR) {
  }
  if (got == child_) {
    note_end(status);
  } else {
    remove_print_group(child_);
    child_ = -1;
  }
}

std::optional<std::string> PipeSink::finish(const WaitNotice& waiting) {
  end_command(waiting);
  return problem_;
}

SinkResult PipeSink::write(uint8_t byte) {
  if (broken_) return SinkResult::failed;
  if (fd_ < 0 && !start()) {
    broken_ = true;
    return SinkResult::failed;
  }
  for (;;) {
    if (write_byte_to_pipe(fd_, byte) == 1) return SinkResult::accepted;
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    pollfd ready{fd_, POLLOUT, 0};
    int n = ::poll(&ready, 1, wait_millis_);
    if (n == 0) return SinkResult::busy;
    if (n < 0 && errno != EINTR) break;
  }
  SinkResult result = result_of_errno(errno);
  // The command has stopped reading. Reap it if it has already ended; one
  // that lingers is waited for when the port is reset or goes away.
  broken_ = true;
  ::close(fd_);
  fd_ = -1;
  int status = 0;
  if (child_ > 0 && ::waitpid(child_, &status, WNOHANG) == child_) note_end(status);
  return result;
}

void PipeSink::reset() {
  if (!broken_) return;
  end_command(nullptr);
  broken_ = false;
}

// --- targets ----------------------------------------------------------------

std::unique_ptr<PortSink> make_port_sink(const std::string& target) {
  if (target.empty() || target == "|") return nullptr;
  if (target == "offline") return std::make_unique<OfflineSink>();
  if (target[0] == '|') return std::make_unique<PipeSink>(target.substr(1));
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(target, ec);
  if (ec) path = target;
  return std::make_unique<FileSink>(path);
}

}  // namespace platform
