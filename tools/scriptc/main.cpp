// scriptc: compiles a menu script into a menu program image.

#include <iostream>
#include <string>

#include "tools/common/tool_files.h"
#include "tools/scriptc/script_compiler.h"

namespace {

constexpr const char* kUsage =
    "usage: scriptc SOURCE --program chooser1|chooser2|chooser3|diskinfo -o IMAGE\n"
    "       scriptc SOURCE --modules LIST -o IMAGE   (a module set picked by hand)\n"
    "       --fonts DIR: the big-letter font sources (fontN.font) to bind\n";

}  // namespace

int main(int argc, char** argv) {
  std::string source_name, output, program, modules, font_dir = SCRIPTC_FONT_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "-o" || a == "--program" || a == "--modules" || a == "--fonts") && i + 1 < argc) {
      std::string v = argv[++i];
      (a == "-o" ? output : a == "--program" ? program : a == "--fonts" ? font_dir : modules) = v;
    } else if (!a.empty() && a[0] != '-' && source_name.empty()) {
      source_name = a;
    } else {
      std::cerr << "scriptc: unexpected argument " << a << "\n" << kUsage;
      return 2;
    }
  }
  if (source_name.empty() || output.empty() || (program.empty() && modules.empty())) {
    std::cerr << kUsage;
    return 2;
  }
  interp::ProgramBuild build;
  if (!program.empty()) {
    auto b = interp::program_build(program);
    if (!b) {
      std::cerr << "scriptc: unknown program " << program << "\n" << kUsage;
      return 2;
    }
    build = *b;
  }
  if (!modules.empty()) {
    std::string error;
    auto set = scriptc::parse_module_list(modules, error);
    if (!set) {
      std::cerr << "scriptc: " << error << "\n";
      return 2;
    }
    build.modules = *set;
    if (program.empty()) build.options = interp::options_for(*set);
  }
  std::string error;
  auto text = tools::read_source(source_name, error);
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
  scriptc::CompileResult result = scriptc::compile_script(*text, source_name, build, fonts);
  if (!result.errors.empty()) {
    for (const std::string& e : result.errors) std::cerr << e << "\n";
    return 1;
  }
  if (!tools::write_output(output, result.image, error)) {
    std::cerr << "scriptc: " << error << "\n";
    return 1;
  }
  return 0;
}
