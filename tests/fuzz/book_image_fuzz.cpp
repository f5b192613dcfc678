// A book program image as a program file controls it: loaded by the book
// kind's check and, when accepted, run with a short key run that opens a
// chapter, scrolls it, prints it and quits.

#include <cstdint>
#include <cstddef>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::HostileDrive drive;
  {
    std::filesystem::path program = drive.put("BOOK.COM", data, size);
    fuzzing::BoundedMachine m(drive, "Enter End PgUp Up Down Home Right Left P Enter wait:1 Esc Enter Esc Y", 20000);
    m.run(program, size % 2 ? " 2" : "");
  }
  drive.check_and_reset();
  return 0;
}
