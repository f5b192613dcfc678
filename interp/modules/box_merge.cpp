#include "interp/modules/box_merge.h"

namespace interp {

const std::array<uint8_t, kBoxCharCount> kBoxArmBits = {
    0x05, 0x0D, 0x8D, 0x5D, 0x4C, 0x8C, 0xDD, 0x55,  // B3h to BAh
    0xCC, 0x99, 0x19, 0x89, 0x0C, 0x03, 0x0B, 0x0E,  // BBh to C2h
    0x07, 0x0A, 0x0F, 0x27, 0x57, 0x33, 0x66, 0xBB,  // C3h to CAh
    0xEE, 0x77, 0xAA, 0xFF, 0xAB, 0x1B, 0xAE, 0x4E,  // CBh to D2h
    0x13, 0x23, 0x26, 0x46, 0x5F, 0xAF, 0x09, 0x06,  // D3h to DAh
};

std::optional<uint8_t> box_arm_bits_of(uint8_t character) {
  if (character < kFirstBoxChar || character > kLastBoxChar) return std::nullopt;
  return kBoxArmBits[size_t(character - kFirstBoxChar)];
}

std::optional<uint8_t> box_char_of_arms(uint8_t arms) {
  for (size_t i = 0; i < kBoxArmBits.size(); ++i) {
    if (kBoxArmBits[i] == arms) return uint8_t(kFirstBoxChar + i);
  }
  return std::nullopt;
}

uint8_t merged_box_char(uint8_t text, uint8_t screen) {
  std::optional<uint8_t> added = box_arm_bits_of(text);
  if (!added) return screen;
  std::optional<uint8_t> there = box_arm_bits_of(screen);
  if (!there) return text;
  if (std::optional<uint8_t> joined = box_char_of_arms(uint8_t(*added | *there))) return *joined;
  // No character joins the two (a double corner and a single line): the
  // one with more or heavier arms wins.
  return *added > *there ? text : screen;
}

void merge_box_text(Engine& e, const MergeSpan& span) {
  platform::Memory& mem = e.memory();
  for (uint16_t i = 0; i < span.count; ++i) {
    uint8_t c = mem.read8(e.segment(), uint16_t(span.text + i));
    uint16_t cell = uint16_t(span.first_cell + 2 * i);
    uint8_t screen = mem.read8(span.screen_segment, cell);
    uint8_t merged = merged_box_char(c, screen);
    if (merged != screen) mem.write8(span.screen_segment, cell, merged);
  }
}

}  // namespace interp
