#pragma once
// Builds book program images: the part every book program shares, and a
// whole image from a title and chapters whose lines are already in line
// record form. The book compiler and the tests build their images here.

#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

// Image bytes 000h to E3Ch: the header with every setting and variable at its
// stored value, the fixed texts, the engine area and the first directory word.
std::vector<uint8_t> common_image_bytes();

struct ChapterData {
  std::string name;                  // code page 437 bytes, no 00
  std::vector<std::string> records;  // line records without their 00
};

struct BookData {
  std::string title;  // code page 437 bytes, no 00
  std::vector<ChapterData> chapters;
};

// The whole image. The end mark is appended to the last chapter as a line of
// its own. Nothing is checked here: limits are the compiler's business, and
// tests build images beyond them on purpose.
std::vector<uint8_t> build_book_image(const BookData& book);

// Screen position of a title of the given byte length in the top edge.
uint16_t title_position_for(size_t title_length);

}  // namespace viewer
