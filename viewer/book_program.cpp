#include "viewer/book_program.h"

#include "viewer/book_check.h"
#include "viewer/book_viewer.h"

namespace viewer {

platform::ProgramKind book_program_kind() {
  platform::ProgramKind kind;
  kind.name = "book program";
  kind.check = [](std::span<const uint8_t> file) { return check_book_file(file); };
  kind.run = [](platform::Machine& machine, uint16_t psp) {
    BookViewer viewer(machine, psp);
    try {
      viewer.start_viewer();
    } catch (const ViewerEnded&) {
      // The terminate call came back: the program ends as one that returned.
    }
  };
  return kind;
}

}  // namespace viewer
