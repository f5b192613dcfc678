#pragma once
// The box module: the "5" command. Framed boxes in the four FrameTable
// styles with an optional shadow and merge, boxes that explode out of their
// centre, attribute paints and areas filled with a repeated text. Every row
// goes through put_text into the CurrentWindow; only the shadow is written
// into display memory here.

#include <array>
#include <cstdint>

#include "interp/core/engine.h"

namespace interp {

// One frame style: the characters in the order top-left, top, top-right,
// side, inside, bottom-left, bottom, bottom-right.
struct FrameStyle {
  uint8_t top_left, top, top_right, side, inside, bottom_left, bottom, bottom_right;
};
extern const std::array<FrameStyle, 4> kFrameTable;

inline constexpr uint8_t kStyleMask = 0x03;
inline constexpr uint8_t kShadowBit = 0x04;

void cmd_box(Engine& engine);

// The rows of a framed box at output_row and column C of current_width by
// box_height in box_style, then its shadow when shadow_flag is set. Leaves
// output_row and B on the box's top row, merge_flag 0, box_height 0.
void draw_box_frame(Engine& engine);
// One row of current_width characters built in the RowBuffer and written
// with put_text.
void build_frame_row(Engine& engine, uint8_t first, uint8_t fill, uint8_t last);
// The F path: the fifth field at argument_pointer is the text.
void fill_box_text(Engine& engine);

// The E path, with the fields already read.
void explode_box(Engine& engine);
// size x step / target, remainder dropped, at least 2.
uint8_t scale_to_step(uint16_t size, uint16_t step, uint16_t target);

}  // namespace interp
