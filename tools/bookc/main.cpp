// bookc SOURCE -o IMAGE: compiles a book source into a book program image.
// Errors go to stderr as FILE:LINE: message, and then no image is written.

#include <iostream>
#include <string>

#include "tools/bookc/book_compiler.h"
#include "tools/common/tool_files.h"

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
  std::string error;
  auto text = tools::read_source(source_path, error);
  if (!text) {
    std::cerr << "bookc: " << error << "\n";
    return 1;
  }
  bookc::CompileResult result = bookc::compile_book(*text, source_path);
  if (!result.ok()) {
    for (const std::string& e : result.errors) std::cerr << e << "\n";
    return 1;
  }
  // Written beside the target and renamed, so a failed write leaves no half
  // image behind; a target that is no regular file is refused.
  if (!tools::write_output(image_path, result.image, error)) {
    std::cerr << "bookc: " << error << "\n";
    return 1;
  }
  return 0;
}
