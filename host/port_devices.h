#pragma once
// The host devices a runner attaches to the machine's printer and serial
// ports: a host file the bytes are appended to, a host command that reads
// them, and the table of the commands' process groups that a signal ending
// the runner is passed on to.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/bios/port_sinks.h"

namespace host {

// A host device that takes bytes in blocks, not one system call a byte: a
// byte is held until a block is full, the print-out ends, the port is
// initialised or the sink goes away. The first byte after each of those goes
// out on its own, so that a device that takes nothing (no file, a full disk,
// a command that has gone) fails that very byte. A block the device takes
// only in part keeps the rest, in order, and fails the byte that found the
// block full, as the device failed it: trying that byte again sends the rest
// first, and the byte once.
class BlockSink : public platform::PortSink {
 public:
  static constexpr size_t kBlockBytes = 4096;
  // The longest a device that takes nothing (a command or FIFO reader that
  // stopped reading) holds a byte before it times out, as a busy printer does.
  static constexpr int kWaitMillis = 10000;

  platform::SinkResult write(uint8_t byte) final;
  platform::SinkResult flush() override;
  size_t held() const override { return held_.size(); }
  std::optional<std::string> finish(const WaitNotice& waiting) override;
  // The system calls that have written to the device so far.
  uint64_t device_writes() const { return device_writes_; }

 protected:
  // Hands the bytes to the device; how many it took. Where that is fewer,
  // `result` says why.
  virtual size_t put(const uint8_t* data, size_t size, platform::SinkResult& result) = 0;
  void drop_held() { held_.clear(); }
  // The report of bytes a device never took, if there are any: they are
  // dropped, since the machine is done with the device.
  std::optional<std::string> drop_refused();
  void count_device_write() { ++device_writes_; }
  // Writes to a descriptor that does not block, waiting at most wait_millis
  // whenever it takes nothing; how much it took. Short of size, `result`
  // says why (busy: the wait ran out) and `error` is the system's error
  // number, if there was one. A reader that has gone never raises SIGPIPE.
  size_t write_waiting(int fd, const uint8_t* data, size_t size, int wait_millis, platform::SinkResult& result,
                       int& error);

 private:
  platform::SinkResult put_held();

  std::vector<uint8_t> held_;
  bool next_alone_ = true;
  uint64_t device_writes_ = 0;
};

// A host file the bytes are appended to. It is opened at the first byte, so a
// port that prints nothing leaves no file; a file that cannot be opened fails
// that byte and is tried again at the next one. It is opened without waiting,
// so that a FIFO no process reads is a printer that is not ready (off-line)
// and one whose reader stops reading makes a byte time out, never a hang; a
// reader that has gone fails the byte, and the next one opens the FIFO again.
// `name` is the file as the person named it, for the report of a file that
// could not be opened.
class FileSink : public BlockSink {
 public:
  explicit FileSink(std::filesystem::path path, std::string name = {}, int wait_millis = kWaitMillis)
      : path_(std::move(path)), name_(name.empty() ? path_.string() : std::move(name)), wait_millis_(wait_millis) {}
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void reset() override;
  // As a block sink's, or first why the file could not be opened, when the
  // last try failed.
  std::optional<std::string> finish(const WaitNotice& waiting) override;
  const std::filesystem::path& path() const { return path_; }

 private:
  size_t put(const uint8_t* data, size_t size, platform::SinkResult& result) override;

  std::filesystem::path path_;
  std::string name_;
  int wait_millis_;
  int fd_ = -1;
  int open_error_ = 0;  // why the last try to open the file failed
};

// A host command (run by /bin/sh -c) that reads the bytes on its standard
// input: one print job for each print-out. It is started at the print-out's
// first byte and given the end of its input when the print-out is over (the
// program ends it or initialises the port) or the machine goes away; it then
// finishes on its own, and is reaped once it has ended, without the machine
// waiting for it, until the machine is done with the port. A command that
// stops taking bytes without ending makes a byte wait at most a few seconds
// (kWaitMillis) before it times out, as a busy printer does. When the
// command has gone (it ended, or closed its input) every further byte of the
// print-out fails: starting it again silently at the next byte would split a
// print-out over two commands and lose what the first one never read. Bytes
// held for a command that has gone are dropped with it. The command's
// standard output is discarded, since the screen is the program's. It runs
// in a process group of its own, so that signal_print_commands reaches the
// command and whatever it started.
class PipeSink : public BlockSink {
 public:
  explicit PipeSink(std::string command, int wait_millis = kWaitMillis)
      : command_(std::move(command)), wait_millis_(wait_millis) {}
  ~PipeSink() override;
  PipeSink(const PipeSink&) = delete;
  PipeSink& operator=(const PipeSink&) = delete;

  // The print-out is over: the command gets what is held and its end of
  // input, and the next byte starts it again for the next print-out. A
  // command that does not take what is held keeps it, and its input.
  platform::SinkResult flush() override;
  void reset() override;
  bool online() const override { return !broken_; }
  // Gives the command what is held and the end of its input and waits for
  // it, and for every earlier one, to end; a command that could not start or
  // ended with a failure is the problem, or else the bytes the commands never
  // took. Nothing starts the command again afterwards.
  std::optional<std::string> finish(const WaitNotice& waiting) override;
  const std::string& command() const { return command_; }

 private:
  size_t put(const uint8_t* data, size_t size, platform::SinkResult& result) override;
  bool start();
  // Ends the input of the command of this print-out; it is reaped later.
  void end_input();
  // Reaps the commands given their end of input that have ended; with
  // `wait`, waits for all of them (telling `waiting` first when they take
  // their time).
  void reap(bool wait, const WaitNotice& waiting);
  void note_end(pid_t pid, int wait_status);

  std::string command_;
  int wait_millis_;
  int fd_ = -1;
  pid_t child_ = -1;                 // the command of the print-out now going
  std::vector<pid_t> finishing_;     // commands given their end of input
  bool broken_ = false;
  size_t lost_ = 0;                  // bytes dropped with a command that had gone
  std::optional<std::string> problem_;  // the first failure of a command
};

// Sends sig to the process group of every print command running now: a
// runner ended by a signal passes it on before it goes. Async-signal-safe.
void signal_print_commands(int sig);

// The sink for a runner's port target: "offline", "|command" or a host file.
// Empty when the target names nothing (an empty text or a lone "|").
std::unique_ptr<platform::PortSink> make_port_sink(const std::string& target);

}  // namespace host
