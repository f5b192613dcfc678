#pragma once
// The menu program image as a file: written by the script compiler, checked
// by the loader before the engine runs it.
//
// File byte i lies at offset 100h + i of the program's segment. In order: a
// jump to the start-up routine, a banner ended by NUL and 1Ah, the engine
// area of layout.h, the big-letter fonts of the build (each BigFont block
// reached through the FontTable), one or two blanks and the marker "ZeQu:", the script's
// NUL-ended lines, and the start-up routine at script_end, whose room the
// engine reuses for its RowBuffer, LineWorkBuffer and FindBuffer.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "interp/core/modules.h"

namespace interp {

struct ScriptImageSpec {
  ProgramBuild build;
  std::vector<std::vector<uint8_t>> lines;  // each without its NUL
  std::string banner = "Menu program";
  // BigFont blocks 1 to 4 as the font compiler writes them; an empty one is
  // left out and its FontTable entry stays 0. Only the fonts of the build's
  // font_mask are bound.
  std::array<std::vector<uint8_t>, layout::kFontCount> fonts;
};

struct ImageResult {
  std::vector<uint8_t> bytes;
  std::string error;  // empty on success
};
ImageResult build_script_image(const ScriptImageSpec& spec);

// The lowest stack position allowed between lines, for a script ending at
// script_end: the buffers (with the RowBuffer when there are fonts) and some
// spare room, rounded to a paragraph.
uint32_t stack_limit_for(uint16_t script_end, uint8_t font_mask);

enum class ImageVerdict { not_mine, ok, broken };
struct ImageCheck {
  ImageVerdict verdict = ImageVerdict::not_mine;
  std::string message;  // why a menu program image was refused
};
ImageCheck check_script_image(std::span<const uint8_t> file);

// The "$"-ended messages of the engine area, at their offsets.
struct EngineMessage {
  uint16_t offset;
  std::string_view text;
};
std::span<const EngineMessage> engine_messages();

}  // namespace interp
