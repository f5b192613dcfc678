#pragma once
// Text output, of the keys-and-text-output module: put_text, the one writer
// of text lines, box rows and big-letter rows into the CurrentWindow, with
// its output modes (plain, typewriter, colour codes, attribute painting,
// box-line merging); the shadow glyph mapping; the typewriter step.

#include <cstdint>

#include "interp/core/current_window.h"
#include "interp/core/engine.h"

namespace interp {

// TextColour and AccentColour are the low bytes of variables I and J.
inline constexpr uint8_t kTextColourVar = 'I';
inline constexpr uint8_t kAccentColourVar = 'J';
inline constexpr uint8_t kMergeBit = 0x08;  // of merge_flag


// Writes output_text at output_row and column C of the CurrentWindow in the
// output state of the line; sets D, E and, when centring, C.
void put_text(Engine& engine);

struct Cell {
  uint8_t character;
  uint8_t attribute;
};
// The shadow codes E0h to FEh of big-letter glyphs as half blocks in the
// shadow attributes (colour display with shadow_flag set), else as blanks
// and half blocks in TextColour; every other character unchanged.
Cell map_shadow_glyph(const EngineState& state, uint8_t character);

// One speaker click, then a wait for the next BIOS timer tick.
void typewriter_tick(Engine& engine);

// A "$"-ended message of the engine area through DOS function 09h, then CR
// LF the same way.
void print_message_line(Engine& engine, uint16_t message);

}  // namespace interp
