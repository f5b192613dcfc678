#pragma once
// The runner's command line.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_services.h"

namespace bookdisk {

struct PortTarget {
  std::string port;    // "lpt1", "lpt2", "com1", "com2"
  std::string target;  // host file, "|command" or "offline"
};

struct Options {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::vector<std::pair<int, std::filesystem::path>> drives;
  bool mono = false;
  int page = 0;
  int memory_kb = 640;
  bool mouse = true;
  bool host_shell = false;
  std::vector<std::string> environment;
  std::vector<PortTarget> ports;
  std::optional<std::string> keys;    // file or "-"
  std::optional<std::string> screen;  // file or "-"
  std::optional<std::string> attrs;   // file or "-"
  std::optional<std::string> clock;
  double idle_stop = 60;
  bool scripted() const { return keys.has_value(); }
};

// Parses argv: the options of a run; or nothing, with the status to exit
// with: 0 once --help or --version is answered on out, 2 once a usage error
// is written to err.
std::optional<Options> parse_options(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err, int& status);

// The DOS command tail for the arguments: each preceded by a blank, as the
// command shell passes them.
std::string command_tail(const std::vector<std::string>& arguments);

}  // namespace bookdisk
