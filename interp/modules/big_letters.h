#pragma once
// The big-letter module: "4" writes a text in big letters into the
// CurrentWindow, "2" scrolls one into a band of the screen from the right.
// Glyphs come from the BigFont blocks of the image (through the FontTable)
// and are rendered into the character-only RowBuffer.

#include <cstdint>

#include "interp/core/engine.h"

namespace interp {

void cmd_big_text(Engine& engine);
void cmd_marquee(Engine& engine);

// The 11 double-line characters, a blank, then one row of replacements per
// line style (single lines; double verticals; double horizontals).
inline constexpr uint8_t kLineStyleTable[45] = {
    0xB9, 0xBA, 0xBB, 0xBC, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0x20,
    0xB4, 0xB3, 0xBF, 0xD9, 0xC0, 0xDA, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5,
    0xB6, 0xBA, 0xB7, 0xBD, 0xD3, 0xD6, 0xD0, 0xD2, 0xC7, 0xC4, 0xD7,
    0xB5, 0xB3, 0xB8, 0xBE, 0xD4, 0xD5, 0xCF, 0xD1, 0xC6, 0xCD, 0xD8,
};
uint8_t substitute_line_style(uint8_t character, uint8_t line_style);

}  // namespace interp
