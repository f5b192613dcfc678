#pragma once
// The command line of the runner and the tools, in the conventions of Unix
// tools: --help and --version answer on standard output with status 0,
// --opt=value and --opt value both work, short options take -oFILE and
// -o FILE, "--" ends the options, and a usage error says what is wrong and
// gives status 2. A thin layer over CLI11: each program declares its options
// on app() and checks their values itself after parse().

#include <iosfwd>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace cli {

inline constexpr int kStatusUsage = 2;

// What --version prints: the program's name and the project's version.
std::string version_line(const std::string& program);

// Opens /dev/null on each of descriptors 0, 1 and 2 that was closed when
// the program started (`>&-`), so that no file the program opens later takes
// the place of standard output or error and gets its messages or dumps.
// A CommandLine does this first, before the program opens anything.
void open_closed_standard_streams();

class CommandLine {
 public:
  CommandLine(std::string program, std::string about);

  CLI::App& app() { return app_; }
  const std::string& program() const { return program_; }

  // Nothing when the program goes on with its options; otherwise the status
  // to exit with: 0 once help or the version is written to out, 2 once a
  // usage error is written to err.
  std::optional<int> parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

  // Writes a usage error found in an option's value; gives the status 2.
  int usage_error(std::ostream& err, const std::string& message) const;

 private:
  // The first word CLI11 left over that looks like an option (or, with
  // options false, the first that does not).
  std::optional<std::string> first_extra(bool options) const;

  std::string program_;
  CLI::App app_;
};

}  // namespace cli
