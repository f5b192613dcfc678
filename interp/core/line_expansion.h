#pragma once
// Line preparation: every script line is copied into the LineWorkBuffer
// before it runs, with its %-forms replaced (by the %-forms module, where the
// build has it). Also the small shared operations the core offers its
// modules.

#include <cstdint>
#include <string_view>

#include "interp/core/engine.h"

namespace interp {

// Writes the line copy. The copy holds at most 255 characters and its NUL:
// an expansion that would be longer is cut there (the engine never tested
// the length; writing on would run over the buffers behind it).
class LineWriter {
 public:
  LineWriter(platform::Memory& memory, uint16_t segment, uint16_t start)
      : memory_(memory), segment_(segment), start_(start), pos_(start) {}
  void put(uint8_t c) {
    if (uint16_t(pos_ - start_) < layout::kLineMax) memory_.write8(segment_, pos_++, c);
  }
  void put(std::string_view text) {
    for (char c : text) put(uint8_t(c));
  }
  void finish() { memory_.write8(segment_, pos_, 0); }
  uint16_t position() const { return pos_; }
  // Drops what was written after a position (the directory form ends its
  // text before its last "\").
  void truncate(uint16_t pos) {
    if (pos >= start_ && pos < pos_) pos_ = pos;
  }

 private:
  platform::Memory& memory_;
  uint16_t segment_;
  uint16_t start_;
  uint16_t pos_;
};

// Copies the script line at `line` into the LineWorkBuffer; returns the
// position of the copy's first character. Never fails.
uint16_t expand_line(Engine& engine, uint16_t line);

uint16_t skip_blanks(const Engine& engine, uint16_t pos);
uint16_t skip_blanks_after(const Engine& engine, uint16_t pos);
constexpr uint8_t upper_char(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c & 0xDF) : c; }
struct CharPair {
  uint8_t first, second;
};
constexpr CharPair upper_pair(uint8_t a, uint8_t b) { return {upper_char(a), upper_char(b)}; }

// Allocates a DOS memory block of the given paragraphs; when DOS cannot, ends
// the program with "Out of memory - task abandoned".
uint16_t alloc_or_abort(Engine& engine, uint16_t paragraphs);

}  // namespace interp
