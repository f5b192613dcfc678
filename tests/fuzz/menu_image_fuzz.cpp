// A menu program image as a program file controls it, run for a bounded
// time on the drive of hostile files: whatever its script launches, opens,
// redirects or shows, nothing outside the drive may appear or change.
//
// The image's last two bytes also pick how it runs, so that every seed image
// runs as it is and a mutation of either byte tries it another way: the last
// byte's low three bits pick the key run (below), its next two bits the
// command tail; the byte before it picks the display, the mouse and the
// ports (pick_setup).

#include <cstdint>
#include <cstddef>

#include "fuzz_support.h"

namespace {

const char* const kKeys[] = {
    "Enter Down Enter wait:1 Esc Down Enter Esc Y",
    "Down Down Down Enter wait:1 Enter Up Up Enter Esc Y",
    "End Enter Home Enter PgDn Enter PgUp Esc Esc Y",
    "click move:20,6 click down move:0,2 up move:-8,4 click Esc Y",
    "\"1\" Enter \"A\" Enter \"yes\" Enter F1 Esc Y",
    "Tab Enter Backspace Del Ins Enter wait:3 Enter Esc N Esc Y",
    "Ctrl-C Y Alt-X Esc Esc Y",
    "Enter wait:2 Enter wait:2 Enter wait:2 Esc Y",
};
const char* const kTails[] = {" A B", "", " /X C:\\SUB", " 1 2 3 4 5 6 7 8 9 10"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::HostileDrive drive;
  uint8_t last = size > 0 ? data[size - 1] : 0, before = size > 1 ? data[size - 2] : 0;
  {
    std::filesystem::path program = drive.put("MENU.COM", data, size);
    fuzzing::BoundedMachine m(drive, kKeys[last & 7], 20000, fuzzing::pick_setup(before, drive));
    m.run(program, kTails[(last >> 3) & 3]);
  }
  drive.check_and_reset();
  return 0;
}
