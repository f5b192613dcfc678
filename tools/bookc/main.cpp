// bookc SOURCE -o IMAGE: compiles a book source into a book program image.
// Errors go to stderr as FILE:LINE: message, and then no image is written.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

#include "tools/bookc/book_compiler.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::string source_path, image_path;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) {
      image_path = argv[++i];
    } else if (source_path.empty() && !a.starts_with("-")) {
      source_path = a;
    } else {
      source_path.clear();
      break;
    }
  }
  if (source_path.empty() || image_path.empty()) {
    std::cerr << "usage: bookc SOURCE -o IMAGE\n";
    return 2;
  }
  std::ifstream in(source_path, std::ios::binary);
  if (!in) {
    std::cerr << "bookc: cannot read " << source_path << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  bookc::CompileResult result = bookc::compile_book(text.str(), source_path);
  for (const std::string& w : result.warnings) std::cerr << w << "\n";
  if (!result.ok()) {
    for (const std::string& e : result.errors) std::cerr << e << "\n";
    return 1;
  }
  // Written beside the target and renamed, so a failed write leaves no
  // half image behind.
  fs::path target(image_path);
  fs::path temp = target;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(result.image.data()), std::streamsize(result.image.size()));
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      std::cerr << "bookc: cannot write " << image_path << "\n";
      return 1;
    }
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    std::cerr << "bookc: cannot write " << image_path << "\n";
    return 1;
  }
  return 0;
}
