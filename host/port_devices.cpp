#include "host/port_devices.h"

#include <cerrno>
#include <cstddef>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/host_shell.h"

namespace host {

using platform::OfflineSink;
using platform::PortSink;
using platform::SinkResult;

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

ssize_t write_some(int fd, const uint8_t* data, size_t size) {
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

// A reader that has gone (a print command, a FIFO's reader) must not end the
// runner with SIGPIPE: the signal is held back for the one write and, when
// that write raised it, taken away again before it is let through. The rest
// of the runner keeps its own handling of SIGPIPE.
ssize_t write_to_pipe(int fd, const uint8_t* data, size_t size) {
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t saved_mask;
  pthread_sigmask(SIG_BLOCK, &pipe_only, &saved_mask);
  sigset_t pending;
  sigpending(&pending);
  bool already_pending = sigismember(&pending, SIGPIPE) == 1;

  ssize_t n = write_some(fd, data, size);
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
// atomic slots, since a handler may not take locks or allocate. Room for
// the commands of many print-outs still at work after their input ended.
constexpr int kMaxPrintCommands = 64;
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

// --- BlockSink --------------------------------------------------------------

SinkResult BlockSink::put_held() {
  SinkResult result = SinkResult::accepted;
  size_t taken = held_.empty() ? 0 : put(held_.data(), held_.size(), result);
  held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(taken));
  return held_.empty() ? SinkResult::accepted : result;
}

SinkResult BlockSink::write(uint8_t byte) {
  if (next_alone_ || held_.size() >= kBlockBytes) {
    // Bytes the device did not take before go first, in their order.
    SinkResult result = put_held();
    if (result != SinkResult::accepted) return result;
  }
  if (!next_alone_) {
    held_.push_back(byte);
    return SinkResult::accepted;
  }
  SinkResult result = SinkResult::accepted;
  if (put(&byte, 1, result) != 1) return result;
  next_alone_ = false;
  return SinkResult::accepted;
}

SinkResult BlockSink::flush() {
  next_alone_ = true;
  return put_held();
}

size_t BlockSink::write_waiting(int fd, const uint8_t* data, size_t size, int wait_millis, SinkResult& result,
                                int& error) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write_to_pipe(fd, data + done, size - done);
    count_device_write();
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n == 0) {
      result = SinkResult::failed;
      return done;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd, POLLOUT, 0};
      int k = ::poll(&ready, 1, wait_millis);
      if (k == 0) {
        result = SinkResult::busy;
        return done;
      }
      if (k > 0 || errno == EINTR) continue;
    }
    error = errno;
    result = result_of_errno(error);
    return done;
  }
  return done;
}

std::optional<std::string> BlockSink::drop_refused() {
  if (held_.empty()) return std::nullopt;
  std::string report = "the last " + std::to_string(held_.size()) + " bytes printed could not be written";
  held_.clear();
  return report;
}

std::optional<std::string> BlockSink::finish(const WaitNotice&) {
  flush();
  return drop_refused();
}

// --- FileSink ---------------------------------------------------------------

FileSink::~FileSink() {
  flush();
  if (fd_ >= 0) ::close(fd_);
}

size_t FileSink::put(const uint8_t* data, size_t size, SinkResult& result) {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd_ < 0) {
      open_error_ = errno;
      // ENXIO: a FIFO that nothing reads.
      result = open_error_ == ENXIO ? SinkResult::offline : result_of_errno(open_error_);
      return 0;
    }
    open_error_ = 0;
  }
  int error = 0;
  size_t done = write_waiting(fd_, data, size, wait_millis_, result, error);
  if (done < size && error == EPIPE) {
    // The FIFO's reader has gone: the next byte looks for a new one.
    ::close(fd_);
    fd_ = -1;
  }
  return done;
}

std::optional<std::string> FileSink::finish(const WaitNotice& waiting) {
  std::optional<std::string> refused = BlockSink::finish(waiting);
  if (open_error_ == 0) return refused;
  return "cannot open " + name_ + ": " +
         (open_error_ == ENXIO ? std::string("nothing reads from it") : std::string(std::strerror(open_error_)));
}

void FileSink::reset() {
  // What is held goes out; what the file does not take waits for the file
  // to be opened again at the next byte.
  flush();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// --- PipeSink ---------------------------------------------------------------

PipeSink::~PipeSink() {
  flush();
  end_input();
  reap(true, nullptr);
}

bool PipeSink::start() {
  // Earlier print-outs' commands that have ended since are reaped first.
  reap(false, nullptr);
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

  // A group of its own: a signal that ends the runner reaches the command
  // and its children through it.
  pid_t pid = -1;
  int error = spawn_shell(command_, actions, {SIGPIPE}, true, pid);
  posix_spawn_file_actions_destroy(&actions);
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

void PipeSink::note_end(pid_t pid, int wait_status) {
  remove_print_group(pid);
  if (problem_) return;
  std::string name = "the print command \"" + command_ + "\"";
  if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) != 0) {
    problem_ = name + " ended with status " + std::to_string(WEXITSTATUS(wait_status));
  } else if (WIFSIGNALED(wait_status)) {
    problem_ = name + " was ended by signal " + std::to_string(WTERMSIG(wait_status)) + " (" +
               strsignal(WTERMSIG(wait_status)) + ")";
  }
}

void PipeSink::end_input() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (child_ > 0) finishing_.push_back(child_);
  child_ = -1;
  reap(false, nullptr);
}

void PipeSink::reap(bool wait, const WaitNotice& waiting) {
  auto reap_one = [this](pid_t pid, int options) {
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(pid, &status, options)) < 0 && errno == EINTR) {
    }
    if (got == 0) return false;
    if (got == pid) {
      note_end(pid, status);
    } else {
      remove_print_group(pid);
    }
    return true;
  };
  auto reap_ended = [&] { std::erase_if(finishing_, [&](pid_t pid) { return reap_one(pid, WNOHANG); }); };
  reap_ended();
  if (!wait) return;
  // Most commands end as soon as their input does: a short grace before
  // saying that the runner waits.
  for (int i = 0; i < 20 && !finishing_.empty(); ++i) {
    const timespec pause{0, 5000000};
    ::nanosleep(&pause, nullptr);
    reap_ended();
  }
  if (finishing_.empty()) return;
  if (waiting) waiting("waiting for the print command \"" + command_ + "\" to end");
  for (pid_t pid : finishing_) reap_one(pid, 0);
  finishing_.clear();
}

SinkResult PipeSink::flush() {
  SinkResult result = BlockSink::flush();
  if (result != SinkResult::accepted && !broken_) return result;
  if (broken_) {
    // The command went before the print-out was over: what it did not take
    // would begin the next command's input with the end of another print-out.
    lost_ += held();
    drop_held();
    broken_ = false;
  }
  end_input();
  return result;
}

std::optional<std::string> PipeSink::finish(const WaitNotice& waiting) {
  BlockSink::flush();
  size_t never_taken = lost_ + held();
  std::optional<std::string> refused = drop_refused();
  if (lost_ > 0) refused = std::to_string(never_taken) + " bytes printed could not be written";
  end_input();
  reap(true, waiting);
  broken_ = true;
  // A command that failed has its own report, which says what the bytes it
  // never took would.
  return problem_ ? problem_ : refused;
}

size_t PipeSink::put(const uint8_t* data, size_t size, SinkResult& result) {
  result = SinkResult::failed;
  if (broken_) return 0;
  if (fd_ < 0 && !start()) {
    broken_ = true;
    return 0;
  }
  int error = 0;
  size_t done = write_waiting(fd_, data, size, wait_millis_, result, error);
  if (done == size || result == SinkResult::busy) return done;
  // The command has stopped reading: it is reaped once it has ended, after
  // the print-out.
  broken_ = true;
  ::close(fd_);
  fd_ = -1;
  return done;
}

void PipeSink::reset() {
  // Initialising the printer ends the print-out.
  flush();
}

// --- targets ----------------------------------------------------------------

std::unique_ptr<PortSink> make_port_sink(const std::string& target) {
  if (target.empty() || target == "|") return nullptr;
  if (target == "offline") return std::make_unique<OfflineSink>();
  if (target[0] == '|') return std::make_unique<PipeSink>(target.substr(1));
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(target, ec);
  if (ec) path = target;
  return std::make_unique<FileSink>(path, target);
}

}  // namespace host
