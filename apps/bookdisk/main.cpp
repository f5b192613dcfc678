// bookdisk: runs a book or menu program on the virtual PC, in the terminal or
// scripted (keys from a script, screen written out at the end).

#include <filesystem>
#include <iostream>

#include "apps/bookdisk/options.h"
#include "apps/bookdisk/runner.h"

namespace {

int run(int argc, char** argv) {
  int status = 0;
  auto options = bookdisk::parse_options(argc, argv, std::cout, std::cerr, status);
  if (!options) return status;
  std::error_code ec;
  if (std::filesystem::is_directory(options->program, ec)) {
    std::cerr << "bookdisk: " << options->program.string() << ": is a directory, not a program file\n";
    return bookdisk::kStatusCannotRun;
  }
  if (!std::filesystem::is_regular_file(options->program, ec)) {
    std::cerr << "bookdisk: " << options->program.string() << ": no such program file\n";
    return bookdisk::kStatusCannotRun;
  }
  if (options->scripted()) return bookdisk::run_scripted(*options, std::cout, std::cerr);
  // A file that is no program needs no terminal to say so: the refusal
  // comes before the terminal is asked for.
  if (std::string refusal = bookdisk::program_refusal(*options); !refusal.empty()) {
    std::cerr << "bookdisk: " << refusal << "\n";
    return bookdisk::kStatusCannotRun;
  }
  return bookdisk::run_in_terminal(*options, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // What a run does not catch itself (memory that runs out while the
  // machine is built or a key script is read) ends it as a run's failure
  // does, with the same message and status.
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "bookdisk: " << bookdisk::describe_failure(e) << "\n";
    return bookdisk::kStatusInternalError;
  }
}
