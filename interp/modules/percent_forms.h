#pragma once
// The %-forms module: every %-substitution of line preparation, and its two
// routines put_decimal and own_program_path.

#include <cstdint>

#include "interp/core/engine.h"
#include "interp/core/line_expansion.h"

namespace interp {

// Given the read position after a "%", writes the form's text and returns
// the read position after the form.
uint16_t expand_percent_form(Engine& engine, uint16_t read, LineWriter& out);

void put_decimal(uint16_t value, LineWriter& out);
// The full path of the running program behind its own environment strings;
// nullopt when the block carries no path.
std::optional<platform::FarPtr> own_program_path(const Engine& engine);

}  // namespace interp
