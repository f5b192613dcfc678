// bookdisk: runs a book or menu program on the virtual PC, in the terminal or
// scripted (keys from a script, screen written out at the end).

#include <filesystem>
#include <iostream>

#include "apps/bookdisk/options.h"
#include "apps/bookdisk/runner.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::string error;
  auto options = bookdisk::parse_options(argc, argv, error);
  if (!options) {
    std::cerr << "bookdisk: " << error << "\n" << bookdisk::kUsage;
    return bookdisk::kStatusUsage;
  }
  std::error_code ec;
  for (const auto& [drive, dir] : options->drives) {
    std::string option = std::string("--drive ") + char('A' + drive) + "=" + dir.string();
    if (!fs::exists(dir, ec)) {
      std::cerr << "bookdisk: " << option << ": no such directory\n";
      return bookdisk::kStatusUsage;
    }
    if (!fs::is_directory(dir, ec)) {
      std::cerr << "bookdisk: " << option << ": not a directory\n";
      return bookdisk::kStatusUsage;
    }
  }
  if (fs::is_directory(options->program, ec)) {
    std::cerr << "bookdisk: " << options->program.string() << ": is a directory, not a program file\n";
    return bookdisk::kStatusCannotRun;
  }
  if (!fs::is_regular_file(options->program, ec)) {
    std::cerr << "bookdisk: " << options->program.string() << ": no such program file\n";
    return bookdisk::kStatusCannotRun;
  }
  if (options->scripted()) return bookdisk::run_scripted(*options, std::cout, std::cerr);
  return bookdisk::run_in_terminal(*options, std::cerr);
}
