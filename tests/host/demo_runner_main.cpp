// The runner with the demo book program added, for the front-end tests and
// benchmarks that need a program to read in a real terminal.

#include <filesystem>
#include <iostream>

#include "apps/bookdisk/options.h"
#include "apps/bookdisk/runner.h"
#include "demo_book.h"

namespace {

void kinds(platform::Dos& dos) {
  dos.register_program_kind(testing_support::demo_book_kind());
  bookdisk::register_program_kinds(dos);
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  auto options = bookdisk::parse_options(argc, argv, std::cout, std::cerr, status);
  if (!options) return status;
  if (options->scripted()) return bookdisk::run_scripted(*options, std::cout, std::cerr, kinds);
  return bookdisk::run_in_terminal(*options, std::cerr, kinds);
}
