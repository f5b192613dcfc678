#include "cli/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

namespace cli {

std::string version_line(const std::string& program) {
  std::string project = "bookdisk";
  return (program == project ? project : program + " (" + project + ")") + " " BOOKDISK_VERSION;
}

void open_closed_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor: this one.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd && opened >= 0) ::close(opened);
  }
}

CommandLine::CommandLine(std::string program, std::string about)
    : program_(std::move(program)), app_(std::move(about), program_) {
  open_closed_standard_streams();
  app_.set_version_flag("--version", version_line(program_), "Print the name and version and exit");
  // Unknown words come back in remaining() and are reported here in the
  // program's own words rather than as CLI11's exception text.
  app_.allow_extras();
  app_.footer("The manual page " + program_ + "(1) tells more.");
}

std::optional<int> CommandLine::parse(int argc, const char* const* argv, std::ostream& out,
                                      std::ostream& err) {
  try {
    app_.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app_.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    out << version_line(program_) << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    // A misspelt option is the cause of what else went wrong more often
    // than not ("--ouput x" leaves --output missing): it is named first.
    if (auto unknown = first_extra(true)) return usage_error(err, "unknown option " + *unknown);
    return usage_error(err, e.what());
  }
  if (auto unknown = first_extra(true)) return usage_error(err, "unknown option " + *unknown);
  if (auto extra = first_extra(false)) return usage_error(err, "unexpected argument " + *extra);
  return std::nullopt;
}

std::optional<std::string> CommandLine::first_extra(bool options) const {
  for (const std::string& word : app_.remaining()) {
    // With extras allowed CLI11 hands back the "--" that ended the options.
    if (word == "--") continue;
    bool option = word.size() > 1 && word[0] == '-';
    if (option == options) return word;
  }
  return std::nullopt;
}

int CommandLine::usage_error(std::ostream& err, const std::string& message) const {
  err << program_ << ": " << message << "\n"
      << "Try '" << program_ << " --help' for more information.\n";
  return kStatusUsage;
}

}  // namespace cli
