#pragma once
// fontc: turns a big-letter font drawn in a text file into the BigFont block
// that menu program images carry (a length word, then the glyph records).
//
// Source: "#" lines are comments. "font N" (1 to 5) and "height H" come
// first; then each glyph is a line "glyph C" (C one character below "{")
// followed by its rows, each a line "|" and the cells drawn after it, from
// the glyph's left column. Cells are code page 437 characters written in
// UTF-8 (block and line-drawing characters), a blank for the filler cell
// FFh, and five letters for the shadow codes: u (E0h, shadow in the upper
// half), D (E1h, letter below, shadow above), d (E2h, shadow in the lower
// half), U (E3h, letter above, shadow below), S (E4h, whole-cell shadow).
// Empty rows before the first drawn row move the glyph down; trailing
// blanks of a row are dropped, and its last cell must be one that can end a
// row (B0h to E4h).
//
// A line "shadow" after the height makes the compiler draw each glyph's
// shadow itself, one column to the right and half a row down: the rows are
// then drawn only with "█", "▀", "▄" and blanks, and the shadow codes come
// from the shape.
//
// A last line "end HH" (two hex digits, 00 to 7A) closes the block with that
// byte alone, a key with no cells after the last glyph; only comments may
// follow it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fontc {

struct FontResult {
  int number = 0;  // the font's number, 1 to 5
  int height = 0;
  std::vector<uint8_t> block;  // the BigFont block, empty on error
  std::vector<std::string> errors;  // FILE:LINE: message
};

FontResult compile_font(std::string_view source, const std::string& file_name);

// Reads and compiles a font source file.
FontResult compile_font_file(const std::string& path);

}  // namespace fontc
