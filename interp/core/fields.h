#pragma once
// Number fields: the one reader of the comma-separated number fields of a
// line copy. A field is up to five terms joined by operators and evaluated
// with precedence; a field that begins with an operator is relative to a
// previous value; an empty one gives a default.

#include <cstdint>

#include "interp/core/engine.h"
#include "interp/core/tokens.h"

namespace interp {

struct FieldValue {
  uint16_t value = 0;
  bool empty = false;
};

// Reads the field at argument_pointer and leaves argument_pointer after it.
FieldValue parse_field(Engine& engine, uint8_t previous, uint8_t default_value);
FieldValue parse_number(Engine& engine);

struct Term {
  uint8_t op = 0;  // 0: none
  uint16_t value = 0;
};
// One term at argument_pointer, or nothing at the end of the field.
std::optional<Term> parse_term(Engine& engine);
struct Decimal {
  uint16_t value;
  uint16_t end;
};
Decimal parse_decimal(const Engine& engine, uint16_t pos);

// Row into output_row and B, column into C (FFh: centred).
void parse_row_col(Engine& engine);
// Width into current_width, height into box_height.
void parse_size(Engine& engine);

}  // namespace interp
