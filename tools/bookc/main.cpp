// bookc SOURCE -o IMAGE: compiles a book source into a book program image.
// Errors go to stderr as FILE:LINE: message, and then no image is written.

#include <iostream>
#include <string>

#include "cli/command_line.h"
#include "cli/tool_io.h"
#include "tools/bookc/book_compiler.h"

int main(int argc, char** argv) {
  cli::CommandLine command("bookc", "Compiles a book source (UTF-8 text) into a book program.");
  std::string source_path, image_path;
  command.app().add_option("SOURCE", source_path, "the book source, or - for standard input")->required();
  command.app()
      .add_option("-o,--output", image_path, "the book program to write, or - for standard output")
      ->required()
      ->type_name("IMAGE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  if (auto status = command.parse(argc, argv, std::cout, std::cerr)) return *status;

  std::string error;
  auto text = cli::read_input(source_path, error);
  if (!text) {
    std::cerr << "bookc: " << error << "\n";
    return 1;
  }
  bookc::CompileResult result = bookc::compile_book(*text, cli::input_name(source_path));
  for (const std::string& w : result.warnings) std::cerr << w << "\n";
  if (!result.ok()) {
    for (const std::string& e : result.errors) std::cerr << e << "\n";
    return 1;
  }
  if (!cli::write_output(image_path, result.image, error)) {
    std::cerr << "bookc: " << error << "\n";
    return 1;
  }
  return 0;
}
