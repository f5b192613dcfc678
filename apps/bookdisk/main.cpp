// bookdisk: runs a book or menu program on the virtual PC, in the terminal or
// scripted (keys from a script, screen written out at the end).

#include <filesystem>
#include <iostream>

#include "apps/bookdisk/options.h"
#include "apps/bookdisk/runner.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = bookdisk::parse_options(argc, argv, error);
  if (!options) {
    std::cerr << "bookdisk: " << error << "\n" << bookdisk::kUsage;
    return bookdisk::kStatusUsage;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(options->program, ec)) {
    std::cerr << "bookdisk: " << options->program.string() << ": no such program file\n";
    return bookdisk::kStatusCannotRun;
  }
  if (options->scripted()) return bookdisk::run_scripted(*options, std::cout, std::cerr);
  return bookdisk::run_in_terminal(*options, std::cerr);
}
