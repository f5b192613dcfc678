#pragma once
// What the fuzz targets share: a drive full of hostile files with a
// directory beside it that no run may touch, a machine whose run is
// bounded, and the check after every run that nothing outside the drive
// appeared or changed.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/scripted_host.h"
#include "platform/machine.h"

namespace fuzzing {

// Ends the process the way libFuzzer records as a finding.
[[noreturn]] void fail(const std::string& what);

// A directory tree made once per process:
//   ROOT/drive     drive C: of every run, holding the hostile files: links to
//                  a file, a directory and a missing file outside, a link to
//                  /dev/zero, a loop of links, a FIFO, a socket, host files
//                  named like DOS devices, links inside the drive, and the
//                  program files the runs start (COMMAND.COM and more)
//   ROOT/outside   files and a directory that must stay as they are
//   ROOT/d         drive D:, empty
class HostileDrive {
 public:
  // Extra files for the drive (name, bytes), written once.
  explicit HostileDrive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files = {});
  ~HostileDrive();

  const std::filesystem::path& drive() const { return drive_; }
  // Writes a file into the drive for one run (removed by check_and_reset).
  std::filesystem::path put(const std::string& name, const uint8_t* data, size_t size);
  // After a run: fails when anything outside the drives appeared, went or
  // changed; then puts the drives back as they were made.
  void check_and_reset();

 private:
  struct Entry {
    std::filesystem::file_type type;
    std::string content;  // regular files; link targets for links
  };
  using Snapshot = std::map<std::string, Entry>;
  static Snapshot snapshot(const std::filesystem::path& dir);

  std::filesystem::path root_, drive_, outside_, d_;
  Snapshot root_before_, drive_before_;
};

// A scripted host that ends the run (HostStop) after a budget of clock
// reads and key polls, so that a program in an endless loop still ends.
class BoundedHost : public host::ScriptedHost {
 public:
  BoundedHost(const std::string& keys, long budget);
  void poll_input() override;
  void clock_polled() override;

 private:
  void spend();
  long budget_;
};

// A machine on the hostile drive with every port attached to memory, no
// host commands, and interrupt 21h counted against the same kind of
// budget. run() starts a program file of the drive and returns when it
// ends or the budget is spent.
class BoundedMachine {
 public:
  BoundedMachine(HostileDrive& drive, const std::string& keys, long budget);
  platform::Machine& machine() { return *machine_; }
  void run(const std::filesystem::path& program, const std::string& tail);

 private:
  BoundedHost host_;
  std::unique_ptr<platform::Machine> machine_;
  long dos_calls_left_;
};

// The program kinds of the runner.
void register_kinds(platform::Dos& dos);

}  // namespace fuzzing
