#pragma once
// Menu programs: the file kind the loader recognises and the engine that
// runs it.

#include "platform/dos/dos.h"

namespace interp {

platform::ProgramKind menu_program_kind();

}  // namespace interp
