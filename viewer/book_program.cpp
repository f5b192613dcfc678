#include "viewer/book_program.h"

namespace viewer {

platform::ProgramKind book_program_kind() {
  platform::ProgramKind kind;
  kind.name = "book program";
  kind.check = [](std::span<const uint8_t>) { return platform::ProgramCheck{}; };
  kind.run = [](platform::Machine&, uint16_t) {};
  return kind;
}

}  // namespace viewer
