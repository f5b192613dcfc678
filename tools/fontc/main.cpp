// fontc: compiles a big-letter font source into its BigFont block.

#include <fstream>
#include <iostream>
#include <string>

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
  std::ofstream out(argv[3], std::ios::binary);
  out.write(reinterpret_cast<const char*>(r.block.data()), std::streamsize(r.block.size()));
  out.close();
  if (!out) {
    std::cerr << "fontc: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
