#pragma once
// A program run in a pseudo-terminal (80x25, TERM=xterm-256color and a
// UTF-8 locale unless the environment given says otherwise), for the tests
// and benchmarks of the terminal front end: send it bytes, read what it
// draws, see its CPU time and how it ended.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class PtyRun {
 public:
  using Clock = std::chrono::steady_clock;

  using Environment = std::vector<std::pair<std::string, std::string>>;

  explicit PtyRun(const std::vector<std::string>& argv, const Environment& environment = {}) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    start_ = Clock::now();
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LANG", "C.UTF-8", 1);
      for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;
  ~PtyRun() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGTERM);
      int status;
      ::waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Everything the program has written so far (as far as read).
  const std::string& output() const { return output_; }

  void send(const std::string& bytes) {
    [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size());
  }

  // Reads for up to timeout_ms, returning as soon as nothing more comes.
  std::string drain(int timeout_ms) {
    std::string got;
    while (read_some(timeout_ms, got)) timeout_ms = 2;
    return got;
  }

  // Reads until the output since `from` holds `text`; the seconds since the
  // start when it came.
  std::optional<double> wait_for(const std::string& text, int timeout_ms, size_t from = 0) {
    auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string ignored;
    for (;;) {
      if (output_.find(text, from) != std::string::npos)
        return std::chrono::duration<double>(Clock::now() - start_).count();
      if (Clock::now() >= until) return std::nullopt;
      read_some(10, ignored);
    }
  }

  // Seconds from sending the key to the first byte of the answer.
  std::optional<double> key_to_frame(const std::string& key) {
    auto sent = Clock::now();
    send(key);
    std::string got;
    if (!read_some(2000, got)) return std::nullopt;
    double t = std::chrono::duration<double>(Clock::now() - sent).count();
    drain(2);
    return t;
  }

  // Waits for the program to end; its wait status.
  std::optional<int> wait_exit(int timeout_ms) {
    auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string ignored;
    while (!status_) {
      int status;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        break;
      }
      if (Clock::now() >= until) return std::nullopt;
      read_some(10, ignored);
    }
    drain(20);
    return status_;
  }

  // CPU seconds the program has used so far: the scheduler's nanoseconds
  // where the kernel keeps them, else user and system clock ticks.
  double cpu_seconds() const {
    std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
    unsigned long long on_cpu = 0;
    if (schedstat >> on_cpu) return double(on_cpu) / 1e9;
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
      if (i == 14) utime = std::stoull(f);
      if (i == 15) stime = std::stoull(f);
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
  }

 private:
  bool read_some(int timeout_ms, std::string& got) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[65536];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    got.append(buffer, size_t(n));
    output_.append(buffer, size_t(n));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string output_;
  Clock::time_point start_;
};

}  // namespace testing_support
