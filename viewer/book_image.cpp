#include "viewer/book_image.h"

namespace viewer {

uint16_t BookImage::skip_strings(uint16_t start, uint32_t k) const {
  if (k == 0) return start;
  uint16_t budget = scan_limit();
  uint16_t at = start;
  for (uint16_t used = 0; used < budget; ++used) {
    uint8_t b = byte(at);
    at = uint16_t(at + 1);
    if (b == 0 && --k == 0) return at;
  }
  return uint16_t(start + budget);
}

uint16_t BookImage::find_chapter_name(uint16_t chapter) const {
  return skip_strings(name_list_offset(), chapter);
}

ChapterLocation BookImage::find_chapter(uint16_t chapter) const {
  uint16_t entry = uint16_t(directory_offset() + layout::kChapterEntrySize * chapter);
  return {uint16_t(text_base() + word(entry)), word(uint16_t(entry + 2))};
}

uint16_t BookImage::find_line(uint16_t line) const { return skip_strings(chapter_text(), line); }

}  // namespace viewer
