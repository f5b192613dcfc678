#pragma once
// The launcher module: "1" starts a program through DOS load-and-execute
// and "Z" runs a command line through the shell named by COMSPEC. The
// PathBuffer (layout.h) holds the path of the program to start and, behind
// its NUL, the command tail; the ExecParameterBlock hands DOS the
// WorkingEnvironment, that tail and the two FCBs of the engine's PSP.

#include <cstdint>

#include "interp/core/engine.h"

namespace interp {

// "1": find the program named at argument_pointer + 1 and run it.
void launch_program(Engine& engine);
// "Z": the text at argument_pointer through COMSPEC /C.
void cmd_shell(Engine& engine);

enum class FoundKind { none, program, batch };
// Copies the program name at argument_pointer to `target` in the PathBuffer
// and searches for it with .COM, .EXE, .BAT, then as written.
FoundKind find_program(Engine& engine, uint16_t target);

}  // namespace interp
