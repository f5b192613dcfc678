// The sources of the three compilers as an author writes them. One target
// per compiler, chosen when it is built: what a compiler accepts must be an
// image its engine's loader accepts too, and it then runs for a short
// bounded time on the drive of hostile files: the book with keys that open,
// scroll and print it; the menu with keys that pick its items; a font bound
// into a menu that writes every character in every size it draws.

#include <cstdint>
#include <cstddef>
#include <string_view>

#include "fuzz_support.h"
#include "interp/menu_program.h"
#include "tools/bookc/book_compiler.h"
#include "tools/fontc/font_compiler.h"
#include "tools/scriptc/script_compiler.h"
#include "viewer/book_program.h"

namespace {

void run_compiled(const char* name, const std::vector<uint8_t>& image, const char* keys) {
  static fuzzing::HostileDrive drive;
  {
    std::filesystem::path program = drive.put(name, image.data(), image.size());
    fuzzing::BoundedMachine m(drive, keys, 4000);
    m.run(program, "");
  }
  drive.check_and_reset();
}

#if defined(FUZZ_SCRIPTC) || defined(FUZZ_FONTC)
const scriptc::FontBlocks& set_fonts() {
  static const scriptc::FontBlocks fonts = [] {
    std::vector<std::string> errors;
    // The fonts the menu programs carry (chooser1's are all of them).
    scriptc::FontBlocks f = scriptc::load_fonts(FONT_DIR, interp::program_build("chooser1")->options.font_mask, errors);
    if (!errors.empty()) fuzzing::fail("the set's fonts do not compile: " + errors.front());
    return f;
  }();
  return fonts;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
#if defined(FUZZ_BOOKC)
  bookc::CompileResult r = bookc::compile_book(source, "fuzz.book");
  if (r.ok() && viewer::book_program_kind().check(r.image).result != platform::Recognition::accepted) {
    fuzzing::fail("bookc wrote an image the book loader refuses");
  }
  if (!r.ok() && (r.errors.empty() || !r.image.empty())) fuzzing::fail("bookc failed without a message or kept an image");
  if (r.ok()) run_compiled("BOOK.COM", r.image, "Enter PgDn End Up Right Left P C Enter wait:1 Esc Down Esc Y");
#elif defined(FUZZ_SCRIPTC)
  static const char* const kPrograms[] = {"chooser1", "chooser2", "chooser3", "diskinfo"};
  auto build = interp::program_build(kPrograms[size % 4]);
  scriptc::CompileResult r = scriptc::compile_script(source, "fuzz.src", *build, set_fonts());
  if (r.errors.empty() && interp::menu_program_kind().check(r.image).result != platform::Recognition::accepted) {
    fuzzing::fail("scriptc wrote an image the menu loader refuses");
  }
  if (r.errors.empty()) run_compiled("MENU.COM", r.image, "Enter Down Enter wait:1 Esc Down Down Enter Esc Y");
#elif defined(FUZZ_FONTC)
  fontc::FontResult r = fontc::compile_font(source, "fuzz.font");
  if (r.errors.empty() && r.block.size() < 2) fuzzing::fail("fontc gave an empty block without an error");
  // The menu programs carry fonts 1, 3 and 4; sizes 1 and 6 draw font 1, 3
  // and 8 font 3, the others here font 4.
  if (!r.errors.empty() || (r.number != 1 && r.number != 3 && r.number != 4)) return 0;
  static const char kAllSizes[] =
      "4 0,,1,ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
      "4 3,0,6,0123456789 abc !?.,-:;'()/\n"
      "4 6,,3,AMW09\n"
      "4 13,0,8,+=*#@\n"
      "4 20,,4,ABC XYZ 123\n"
      "4 22,,9,J!\n"
      "4 22,10,11,Q?\n"
      "4 22,20,13,W-\n"
      "2 0,,60,6,WELCOME\n"
      "2 9,,70,8,Home\n"
      "2 17,,76,13,and Garden\n"
      "AA1\n"
      "Q\n";
  static const auto build = [] {
    auto b = interp::program_build("chooser1");
    scriptc::CompileResult own = scriptc::compile_script(kAllSizes, "sizes.src", *b, set_fonts());
    if (!own.errors.empty()) fuzzing::fail("the menu of big letters does not compile: " + own.errors.front());
    return b;
  }();
  scriptc::FontBlocks fonts = set_fonts();
  fonts[size_t(r.number - 1)] = r.block;
  scriptc::CompileResult menu = scriptc::compile_script(kAllSizes, "sizes.src", *build, fonts);
  // A font too large to bind is refused with a message; nothing to run.
  if (!menu.errors.empty()) return 0;
  run_compiled("FONTS.COM", menu.image, "wait:1 Enter wait:1 Enter");
#else
#error "FUZZ_BOOKC, FUZZ_SCRIPTC or FUZZ_FONTC picks the compiler"
#endif
  return 0;
}
