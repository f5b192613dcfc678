#pragma once
// The book compiler: turns a book source into a book program image.
//
// Source (UTF-8): a line ".title TEXT", then for each chapter a line
// ".chapter NAME" followed by the chapter's text lines. A text line that
// begins with "." is written with the dot doubled. Leading blanks become
// indent codes, "#" and "~" markup passes through, characters are mapped to
// code page 437 and a tab stays a tab. The last chapter gets the end mark.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/book_image_writer.h"

namespace bookc {

struct CompileResult {
  std::vector<uint8_t> image;       // empty when there are errors
  std::vector<std::string> errors;  // "FILE:LINE: message"
  bool ok() const { return errors.empty(); }
};

CompileResult compile_book(std::string_view source, const std::string& file_name);

// The cells a line record fills on its row, as the viewer shows it.
size_t visible_cells(std::string_view record);

// Limits a book source must keep, besides the image's own size.
inline constexpr size_t kMaxVisibleCells = 77;
inline constexpr size_t kMaxNameCharacters = 52;
inline constexpr size_t kMaxTitleBytes = 97;

}  // namespace bookc
