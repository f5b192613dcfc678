// A menu program image as a program file controls it, run for a bounded
// time on the drive of hostile files: whatever its script launches, opens,
// redirects or shows, nothing outside the drive may appear or change.

#include <cstdint>
#include <cstddef>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::HostileDrive drive;
  {
    std::filesystem::path program = drive.put("MENU.COM", data, size);
    fuzzing::BoundedMachine m(drive, "Enter Down Enter wait:1 Esc Down Enter Esc Y", 20000);
    m.run(program, " A B");
  }
  drive.check_and_reset();
  return 0;
}
