// fontc SOURCE -o BLOCK: compiles a big-letter font source into its BigFont
// block.

#include <iostream>
#include <string>

#include "cli/command_line.h"
#include "cli/tool_io.h"
#include "tools/fontc/font_compiler.h"

int main(int argc, char** argv) {
  cli::CommandLine command("fontc", "Compiles a big-letter font drawn as text into its font block.");
  std::string source_path, block_path;
  command.app().add_option("SOURCE", source_path, "the font source, or - for standard input")->required();
  command.app()
      .add_option("-o,--output", block_path, "the font block to write, or - for standard output")
      ->required()
      ->type_name("BLOCK")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  if (auto status = command.parse(argc, argv, std::cout, std::cerr)) return *status;

  std::string error;
  auto text = cli::read_input(source_path, error);
  if (!text) {
    std::cerr << "fontc: " << error << "\n";
    return 1;
  }
  fontc::FontResult r = fontc::compile_font(*text, cli::input_name(source_path));
  if (!r.errors.empty()) {
    for (const std::string& e : r.errors) std::cerr << e << "\n";
    return 1;
  }
  if (!cli::write_output(block_path, r.block, error)) {
    std::cerr << "fontc: " << error << "\n";
    return 1;
  }
  return 0;
}
