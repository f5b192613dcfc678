// The sources of the three compilers as an author writes them. One target
// per compiler, chosen when it is built: what a compiler accepts must be an
// image its engine's loader accepts too.

#include <cstdint>
#include <cstddef>
#include <string_view>

#include "fuzz_support.h"
#include "interp/menu_program.h"
#include "tools/bookc/book_compiler.h"
#include "tools/fontc/font_compiler.h"
#include "tools/scriptc/script_compiler.h"
#include "viewer/book_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
#if defined(FUZZ_BOOKC)
  bookc::CompileResult r = bookc::compile_book(source, "fuzz.book");
  if (r.ok() && viewer::book_program_kind().check(r.image).result != platform::Recognition::accepted) {
    fuzzing::fail("bookc wrote an image the book loader refuses");
  }
  if (!r.ok() && (r.errors.empty() || !r.image.empty())) fuzzing::fail("bookc failed without a message or kept an image");
#elif defined(FUZZ_SCRIPTC)
  static const scriptc::FontBlocks fonts = [] {
    std::vector<std::string> errors;
    scriptc::FontBlocks f = scriptc::load_fonts(FONT_DIR, 0xFF, errors);
    return f;
  }();
  static const char* const kPrograms[] = {"chooser1", "chooser2", "chooser3", "diskinfo"};
  auto build = interp::program_build(kPrograms[size % 4]);
  scriptc::CompileResult r = scriptc::compile_script(source, "fuzz.src", *build, fonts);
  if (r.errors.empty() && interp::menu_program_kind().check(r.image).result != platform::Recognition::accepted) {
    fuzzing::fail("scriptc wrote an image the menu loader refuses");
  }
#elif defined(FUZZ_FONTC)
  fontc::FontResult r = fontc::compile_font(source, "fuzz.font");
  if (r.errors.empty() && r.block.size() < 2) fuzzing::fail("fontc gave an empty block without an error");
#else
#error "FUZZ_BOOKC, FUZZ_SCRIPTC or FUZZ_FONTC picks the compiler"
#endif
  return 0;
}
