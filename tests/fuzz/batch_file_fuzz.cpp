// A batch file as a disk may carry it, run by the command shell on the drive
// of hostile files, host commands off: its lines start programs and batch
// files of the drive and redirect their output, and nothing outside the
// drive may appear or change.
//
// The batch file's length picks where the shell's own output goes (below)
// and, divided by four, the display and the ports (pick_setup).

#include <cstdint>
#include <cstddef>

#include "fuzz_support.h"
#include "tools/scriptc/script_compiler.h"

namespace {

std::vector<uint8_t> small_menu() {
  auto build = interp::program_build("chooser1");
  scriptc::CompileResult c = scriptc::compile_script("Q\n", "small.src", *build);
  if (!c.errors.empty()) fuzzing::fail("the small menu does not compile: " + c.errors.front());
  return c.image;
}

// To NUL, to a file of the drive made afresh or added to, or to the screen.
const char* const kTails[] = {" /C GO one two > NUL", " /C GO one two > OUT.TXT", " /C GO one two >> README.TXT",
                              " /C GO one two"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::HostileDrive drive({{"MENU.COM", small_menu()}, {"CALL.BAT", {'@', 'E', 'C', 'H', 'O', ' ', '%', '1', '\r', '\n'}}});
  {
    drive.put("GO.BAT", data, size);
    fuzzing::BoundedMachine m(drive, "Esc Y", 5000, fuzzing::pick_setup(uint8_t(size / 4), drive));
    m.run(drive.drive() / "COMMAND.COM", kTails[size % 4]);
  }
  drive.check_and_reset();
  return 0;
}
