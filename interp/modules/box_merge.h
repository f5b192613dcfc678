#pragma once
// The box merging module: BoxArmBits, the arms of each box-drawing character
// of code page 437, and the merge of a box line with the lines already on
// the screen.

#include <array>
#include <cstdint>
#include <optional>

#include "interp/core/engine.h"

namespace interp {

inline constexpr uint8_t kFirstBoxChar = 0xB3;
inline constexpr uint8_t kLastBoxChar = 0xDA;
inline constexpr size_t kBoxCharCount = kLastBoxChar - kFirstBoxChar + 1;

// Low nibble: the arms (01h up, 02h right, 04h down, 08h left); high nibble:
// which of them are double lines (10h up, 20h right, 40h down, 80h left).
extern const std::array<uint8_t, kBoxCharCount> kBoxArmBits;

// The BoxArmBits byte of a box-drawing character; nothing for any other
// character, the full block DBh included.
std::optional<uint8_t> box_arm_bits_of(uint8_t character);
// The lowest box-drawing character whose byte is exactly `arms`.
std::optional<uint8_t> box_char_of_arms(uint8_t arms);

// The character a merge leaves in a cell: `screen` is what the cell shows,
// `text` the box line's character for it.
uint8_t merged_box_char(uint8_t text, uint8_t screen);

// Writes `count` characters of the text at `text` over the cells from
// `first_cell` (offsets in `screen_segment`), merging line-drawing
// characters; every cell keeps its Attribute, and a cell whose text
// character draws no line keeps its character too.
struct MergeSpan {
  uint16_t text;
  uint16_t screen_segment;
  uint16_t first_cell;
  uint16_t count;
};
void merge_box_text(Engine& engine, const MergeSpan& span);

}  // namespace interp
