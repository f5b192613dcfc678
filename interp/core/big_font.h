#pragma once
// The BigFont block, the big-letter font a menu program image carries: written
// by the font compiler, read by the big-letter command.
//
// A length word (counting itself), then one record per glyph: the glyph's
// key (a character below 7Bh), a row-skip byte for each empty row above the
// glyph, then its cells row by row. A cell from B0h up is the character it
// draws; the last cell of a row is written 35h lower (7Bh to AFh), which
// ends the row. The next byte below 7Bh is the next record's key.

#include <cstdint>

namespace interp::big_font {

inline constexpr uint16_t kLengthBytes = 2;
inline constexpr uint8_t kLastKey = 0x7A;        // keys run below the cell codes
inline constexpr uint8_t kFirstCellCode = 0x7B;
inline constexpr uint8_t kRowSkip = 0xFE;
inline constexpr uint8_t kRowEndOffset = 0x35;   // a row's last cell is written this much lower
inline constexpr uint8_t kFirstDrawnCell = 0xB0; // a cell from here up stands for itself
inline constexpr uint8_t kLastRowEnd = 0xE4;     // the highest cell that can end a row
inline constexpr uint8_t kFiller = 0xFF;         // a blank inside the glyph
// C3h ("├") comes out as character 09h, so no glyph can draw it.
inline constexpr uint8_t kTabCell = 0xC3;
inline constexpr uint8_t kTabCellDraws = 0x09;

// The shadow codes; the big-letter command draws them in the shadow colours.
inline constexpr uint8_t kShadowUpper = 0xE0;        // shadow in the upper half
inline constexpr uint8_t kLetterUnderShadow = 0xE1;  // shadow above, letter below
inline constexpr uint8_t kShadowLower = 0xE2;        // shadow in the lower half
inline constexpr uint8_t kLetterOverShadow = 0xE3;   // letter above, shadow below
inline constexpr uint8_t kShadowWhole = 0xE4;

// The block characters a shadowed font draws its glyphs with.
inline constexpr uint8_t kLowerHalf = 0xDC;
inline constexpr uint8_t kFullBlock = 0xDB;
inline constexpr uint8_t kUpperHalf = 0xDF;

static_assert(kLastKey + 1 == kFirstCellCode);
static_assert(kLastRowEnd - kRowEndOffset < kFirstDrawnCell && kFirstDrawnCell - kRowEndOffset == kFirstCellCode);

}  // namespace interp::big_font
