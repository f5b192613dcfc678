#pragma once
// The engine's life around the run loop: start-up, the interrupt handlers
// that stay in place while it runs, the Ctrl-C policy and question, the exit,
// and the cursor-shape operations.

#include <cstdint>

#include "interp/core/engine.h"

namespace interp {

// Prepares the engine once and enters run_script; never returns.
[[noreturn]] void start_engine(Engine& engine);

void scan_drives(Engine& engine);
void hook_dos_terminate(Engine& engine);
void install_break_handlers(Engine& engine);
void get_own_name(Engine& engine);
void build_argument_list(Engine& engine);
void shrink_memory(Engine& engine);

// "W": the Ctrl-C policy and DOS Ctrl-Break checking.
void cmd_break_mode(Engine& engine);
// Asks "Terminate job (Y/N)?" until Y or N; returns the N key's KeyCode with
// bit 5 of its character cleared, or ends the program on Y.
platform::KeyCode confirm_terminate(Engine& engine);

// The single way out: cursor shape, vectors back, own process current,
// terminate with the low byte of A.
[[noreturn]] void exit_engine(Engine& engine);
[[noreturn]] void exit_engine(platform::Machine& machine, uint16_t segment);

void hide_cursor(platform::Machine& machine);
void set_cursor_shape(platform::Machine& machine, uint8_t start, uint8_t end);
void apply_cursor_size(platform::Machine& machine, const EngineState& state);

}  // namespace interp
