#pragma once
// The run loop: one script line after another, each expanded into the
// LineWorkBuffer and dispatched through the CommandTable, until a line ends
// the program. The return points of subroutine calls live on the engine's
// stack in its segment, above stack_limit.

#include <cstdint>
#include <optional>

#include "interp/core/engine.h"

namespace interp {

[[noreturn]] void run_script(Engine& engine);

// Runs the line at current_line (steps 1 to 7 of a line) and moves
// current_line to the next line. Returns false when the run has gone past
// the script's end, which ends the program as "Q" does.
bool run_line(Engine& engine);

void no_op_command(Engine& engine);
[[noreturn]] void cmd_quit(Engine& engine);
void update_clock_variables(Engine& engine);

// Return points, two bytes each on the engine's stack; at most 112 fit, and
// the check after each line ends the program when 112 are active.
int active_return_points(const Engine& engine);
bool push_return_point(Engine& engine, uint16_t line);
std::optional<uint16_t> pop_return_point(Engine& engine);

}  // namespace interp
