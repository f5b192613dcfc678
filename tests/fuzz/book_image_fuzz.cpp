// A book program image as a program file controls it: loaded by the book
// kind's check and, when accepted, run with a short key run.
//
// The image's last two bytes also pick how it runs, so that every seed image
// runs as it is and a mutation of either byte tries it another way: the last
// byte's low three bits pick the key run (below), its next two bits the
// command tail; the byte before it picks the display, the mouse and the
// ports (pick_setup). A book ignores bytes past its text, so an option byte
// appended to an image leaves the book as it was.

#include <cstdint>
#include <cstddef>

#include "fuzz_support.h"

namespace {

const char* const kKeys[] = {
    // A chapter opened, scrolled every way, printed and quit.
    "Enter End PgUp Up Down Home Right Left P Enter wait:1 Esc Enter Esc Y",
    // The index walked, past both ends.
    "Up Down Down PgDn PgDn End Down PgUp Home Up Enter Enter Esc Y",
    // The print dialog's every setting (the port round to LPT1 again), then
    // printing; a print error aborted.
    "P C P P P P F + + = - - KP+ KP- Enter wait:1 A wait:1 Esc Y",
    // The chapter printed with form feeds; a print error retried, then left.
    "Enter P C F P P Enter wait:2 Enter wait:2 Esc Esc Esc Y",
    // The mouse clicked and dragged about the index and a chapter.
    "click move:10,5 click down move:0,3 up move:-5,-2 click Enter move:3,12 click Esc Y",
    // Every chapter in turn, forward and back.
    "Enter PgDn PgDn Right Right Right Right Left End Down Right Enter Esc Y",
    // Quitting refused, then allowed; keys the views do not take.
    "Esc N Esc Esc \"abc\" Tab F1 Alt-X Ctrl-C Esc Y",
    // The print dialog left at once, from both views.
    "P Esc Enter P Esc PgDn P C Esc Esc Y",
};
// No argument; 0 (the index); a chapter; past the last chapter.
const char* const kTails[] = {"", " 0", " 2", " 65537"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::HostileDrive drive;
  uint8_t last = size > 0 ? data[size - 1] : 0, before = size > 1 ? data[size - 2] : 0;
  {
    std::filesystem::path program = drive.put("BOOK.COM", data, size);
    fuzzing::BoundedMachine m(drive, kKeys[last & 7], 20000, fuzzing::pick_setup(before, drive));
    m.run(program, kTails[(last >> 3) & 3]);
  }
  drive.check_and_reset();
  return 0;
}
