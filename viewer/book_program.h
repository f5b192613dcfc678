#pragma once
// Book programs: the file kind the loader recognises and the engine that runs it.

#include "platform/dos/dos.h"

namespace viewer {

platform::ProgramKind book_program_kind();

}  // namespace viewer
