#pragma once
// The string-expression module: a text of quoted items and string functions
// (upper case, lower case, trim, character from code, substring) rewritten
// in place in the line copy into its value. A text that begins with an
// ordinary character stays as it is.

#include <cstdint>

#include "interp/core/engine.h"

namespace interp {

// Keeps the text's leading blanks and rewrites the rest at `text` into its
// value, NUL-ended; gives back `text`.
uint16_t eval_string_expression(Engine& engine, uint16_t text);
// Evaluates the items from `pos` (after the leading blanks) in place.
void eval_string_body(Engine& engine, uint16_t pos);

struct Delimiter {
  uint8_t delimiter;
  uint16_t after;
};
// The byte after a function token closes the function's text.
Delimiter take_delimiter(const Engine& engine, uint16_t pos);

constexpr uint8_t upper_letter(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 0x20) : c; }
constexpr uint8_t lower_letter(uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c + 0x20) : c; }

}  // namespace interp
