// scriptc SOURCE --program NAME -o IMAGE: compiles a menu script into a menu
// program image. Errors go to stderr as FILE:LINE: message, and then no image
// is written.

#include <filesystem>
#include <iostream>
#include <string>

#include "cli/command_line.h"
#include "cli/tool_io.h"
#include "tools/scriptc/script_compiler.h"

namespace {

// The fonts installed with the program, found from where the program is
// (the build stages them the same way beside its scriptc), so that a moved
// install or build still finds its own.
std::string installed_font_dir() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return SCRIPTC_FONTS_FROM_PROGRAM;
  return (self.parent_path() / SCRIPTC_FONTS_FROM_PROGRAM).lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
  cli::CommandLine command("scriptc", "Compiles a menu script (UTF-8 text) into a menu program.");
  std::string source_name, output, program, modules, font_dir = installed_font_dir();
  auto& app = command.app();
  auto last = CLI::MultiOptionPolicy::TakeLast;
  app.add_option("SOURCE", source_name, "the menu script, or - for standard input")->required();
  // Required, but checked here: --modules alone may stand in for it.
  app.add_option("--program", program, "the program to build: chooser1, chooser2, chooser3 or diskinfo")
      ->type_name("NAME")
      ->option_text("NAME REQUIRED")
      ->multi_option_policy(last);
  app.add_option("--modules", modules, "a module set picked by hand, a comma-separated list (tests)")
      ->type_name("LIST")
      ->multi_option_policy(last);
  app.add_option("--fonts", font_dir,
                 "the directory of the big-letter font sources fontN.font; those installed with scriptc when not given")
      ->type_name("DIR")
      ->multi_option_policy(last);
  app.add_option("-o,--output", output, "the menu program to write, or - for standard output")
      ->required()
      ->type_name("IMAGE")
      ->multi_option_policy(last);
  if (auto status = command.parse(argc, argv, std::cout, std::cerr)) return *status;
  if (program.empty() && modules.empty()) return command.usage_error(std::cerr, "--program is required");

  interp::ProgramBuild build;
  if (!program.empty()) {
    auto b = interp::program_build(program);
    if (!b) {
      return command.usage_error(std::cerr, "unknown program " + program +
                                                " (chooser1, chooser2, chooser3 or diskinfo)");
    }
    build = *b;
  }
  if (!modules.empty()) {
    std::string error;
    auto set = scriptc::parse_module_list(modules, error);
    if (!set) return command.usage_error(std::cerr, error);
    build.modules = *set;
    if (program.empty()) build.options = interp::options_for(*set);
  }
  std::string error;
  auto text = cli::read_input(source_name, error);
  if (!text) {
    std::cerr << "scriptc: " << error << "\n";
    return 1;
  }
  scriptc::FontBlocks fonts;
  if (build.modules.has(interp::Module::fonts)) {
    std::vector<std::string> errors;
    fonts = scriptc::load_fonts(font_dir, build.options.font_mask, errors);
    if (!errors.empty()) {
      for (const std::string& e : errors) std::cerr << e << "\n";
      return 1;
    }
  }
  scriptc::CompileResult result = scriptc::compile_script(*text, cli::input_name(source_name), build, fonts);
  if (!result.errors.empty()) {
    for (const std::string& e : result.errors) std::cerr << e << "\n";
    return 1;
  }
  if (!cli::write_output(output, result.image, error)) {
    std::cerr << "scriptc: " << error << "\n";
    return 1;
  }
  return 0;
}
