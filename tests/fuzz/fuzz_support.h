#pragma once
// What the fuzz targets share: a drive full of hostile files with a
// directory beside it that no run may touch, a work area for the ports'
// host files, a machine whose run is bounded, and the check after every run
// that nothing outside the drive appeared or changed.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/key_script.h"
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
//   ROOT/work      the host files the ports print to, as a person names them
//                  with --lpt1 and the like, and a FIFO that nothing reads;
//                  nothing else may appear there
class HostileDrive {
 public:
  // Extra files for the drive (name, bytes), written once.
  explicit HostileDrive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files = {});
  ~HostileDrive();

  const std::filesystem::path& drive() const { return drive_; }
  const std::filesystem::path& work() const { return work_; }
  // Writes a file into the drive for one run (removed by check_and_reset).
  std::filesystem::path put(const std::string& name, const uint8_t* data, size_t size);
  // After a run: fails when anything outside the drives appeared, went or
  // changed (the work area may hold the ports' files alone), or when the
  // process's current directory moved; then puts the drives back as they
  // were made and empties the work area.
  void check_and_reset();

 private:
  struct Entry {
    std::filesystem::file_type type;
    std::string content;  // regular files; link targets for links
  };
  using Snapshot = std::map<std::string, Entry>;
  static Snapshot snapshot(const std::filesystem::path& dir);

  std::filesystem::path root_, drive_, outside_, d_, work_, cwd_;
  Snapshot root_before_, drive_before_;
};

// A scripted host that ends the run (HostStop) after a budget of clock
// reads and key polls, so that a program in an endless loop still ends.
class BoundedHost : public host::ScriptedHost {
 public:
  BoundedHost(host::KeyScript keys, long budget);
  void poll_input() override;
  void clock_polled() override;

 private:
  void spend();
  long budget_;
};

// How a run's machine is set up, as the runner's options would set it.
struct RunSetup {
  bool mono = false;
  bool mouse = true;
  // Port targets as the runner takes them (a host file, "|command",
  // "offline"); a port not named here is attached to memory.
  std::vector<std::pair<platform::PortId, std::string>> ports;
};

// A setup picked by one byte of the input: the display, the mouse and what
// the ports are attached to (host files of the work area, its FIFO, a print
// command, off-line, nothing at all).
RunSetup pick_setup(uint8_t pick, const HostileDrive& drive);

// A machine on the hostile drive with no host commands, its ports as the
// setup says, and interrupt 21h counted against the same kind of budget.
// run() starts a program file of the drive and returns when it ends or the
// budget is spent, after the ports have finished as the runner finishes
// them.
class BoundedMachine {
 public:
  BoundedMachine(HostileDrive& drive, const std::string& keys, long budget, const RunSetup& setup = {});
  BoundedMachine(HostileDrive& drive, host::KeyScript keys, long budget, const RunSetup& setup = {});
  platform::Machine& machine() { return *machine_; }
  void run(const std::filesystem::path& program, const std::string& tail);

 private:
  BoundedHost host_;
  std::unique_ptr<platform::Machine> machine_;
  long dos_calls_left_;
};

// The key script for a target's own key text (fails when it does not parse).
host::KeyScript parse_keys(const std::string& keys);

// The program kinds of the runner.
void register_kinds(platform::Dos& dos);

}  // namespace fuzzing
