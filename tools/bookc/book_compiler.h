#pragma once
// The book compiler: turns a book source into a book program image.
//
// Source (UTF-8, a byte-order mark allowed): a line ".title TEXT", then for
// each chapter a line ".chapter NAME" followed by the chapter's text lines. A
// text line that begins with "." is written with the dot doubled. Tabs
// become blanks up to the next multiple of eight cells of the row, leading
// blanks become indent codes, "#" and "~" markup passes through, and
// characters are mapped to code page 437; the typographic characters it
// lacks (dashes, curly quotes, the ellipsis, the euro sign, the wide and
// narrow blanks) take their plain forms. The last chapter gets the end mark.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/book_image_writer.h"

namespace bookc {

struct CompileResult {
  std::vector<uint8_t> image;       // empty when there are errors
  std::vector<std::string> errors;  // "FILE:LINE: message"
  std::vector<std::string> warnings;  // "FILE: warning: message"; the image is still good
  bool ok() const { return errors.empty(); }
};

CompileResult compile_book(std::string_view source, const std::string& file_name);

// The plain form of a typographic character code page 437 lacks, as UTF-8
// of characters it has; empty for every other character.
std::string_view plain_form(char32_t c);

// The cells a line record fills on its row, as the viewer shows it.
size_t visible_cells(std::string_view record);

// Limits a book source must keep, besides the image's own size.
inline constexpr size_t kMaxVisibleCells = 77;
inline constexpr size_t kMaxNameCharacters = 52;
inline constexpr size_t kMaxTitleBytes = 97;

}  // namespace bookc
