// A key script as --keys reads it: refused with a message, or parsed into
// events in time order that end no later than the script, then typed into a
// small book for a bounded run, its ports as the script's length picks
// (pick_setup), with nothing outside the drive touched.

#include <cstdint>
#include <cstddef>
#include <string_view>

#include "fuzz_support.h"
#include "host/key_script.h"
#include "tools/bookc/book_compiler.h"

namespace {

// Three chapters, each longer than the window, so the keys have rows to
// scroll and pages to print.
std::vector<uint8_t> small_book() {
  std::string source = ".title A Small Book\n";
  for (const char* chapter : {"Chapter One", "Chapter Two", "Chapter Three"}) {
    source += std::string(".chapter ") + chapter + "\n";
    for (int line = 1; line <= 40; ++line) source += "Line " + std::to_string(line) + " of " + chapter + ".\n";
  }
  bookc::CompileResult book = bookc::compile_book(source, "small.book");
  if (!book.ok()) fuzzing::fail("the small book does not compile: " + book.errors.front());
  return book.image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::HostileDrive drive({{"BOOK.COM", small_book()}});
  std::string error;
  auto script = host::parse_key_script(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!script) {
    if (error.empty()) fuzzing::fail("a key script was refused without a message");
    return 0;
  }
  platform::Micros last = 0;
  for (const host::InputEvent& e : script->events) {
    if (e.at < last) fuzzing::fail("key script events out of time order");
    last = e.at;
  }
  if (script->end < last) fuzzing::fail("a key script ends before its last event");
  {
    fuzzing::BoundedMachine m(drive, std::move(*script), 4000, fuzzing::pick_setup(uint8_t(size), drive));
    m.run(drive.drive() / "BOOK.COM", "");
  }
  drive.check_and_reset();
  return 0;
}
