// fontc: compiles a big-letter font source into its BigFont block.

#include <iostream>
#include <string>

#include "tools/common/tool_files.h"
#include "tools/fontc/font_compiler.h"

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[2]) != "-o") {
    std::cerr << "usage: fontc SOURCE -o BLOCK\n";
    return 2;
  }
  fontc::FontResult r = fontc::compile_font_file(argv[1]);
  if (!r.errors.empty()) {
    for (const std::string& e : r.errors) std::cerr << e << "\n";
    return 1;
  }
  std::string error;
  if (!tools::write_output(argv[3], r.block, error)) {
    std::cerr << "fontc: " << error << "\n";
    return 1;
  }
  return 0;
}
