#include "viewer/book_check.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/bios/video.h"
#include "viewer/book_layout.h"
#include "viewer/fixed_texts.h"

namespace viewer {

namespace {

using namespace layout;

platform::ProgramCheck reject(std::string why) {
  return {platform::Recognition::rejected, "book program " + std::move(why)};
}

uint16_t word_at(std::span<const uint8_t> f, uint32_t at) {
  return uint16_t(f[at] | (f[at + 1] << 8));
}
// A word field of the header; the caller has made sure the header is there.
uint16_t get(std::span<const uint8_t> f, platform::Field<uint16_t> field) { return platform::read_field(f, 0, field); }

// Position after the n-th 00 from start, or nothing when the end comes first.
std::optional<uint32_t> after_strings(std::span<const uint8_t> f, uint32_t start, uint32_t end,
                                      uint32_t n) {
  uint32_t at = start;
  while (n > 0) {
    if (at >= end) return std::nullopt;
    const void* zero = std::memchr(f.data() + at, 0, end - at);
    if (zero == nullptr) return std::nullopt;
    at = uint32_t(static_cast<const uint8_t*>(zero) - f.data()) + 1;
    --n;
  }
  return at;
}

// The settings that size what the views draw, each with the most the
// screen holds: the index and text rows (rows 2 to 23), the frame's height
// value (side rows 1 to 23), its inner width, the index bar from column 4
// and an index row's blanks from column 3, and the cells saved at start.
// The views loop over these on every repaint, so a larger value would cost
// time out of all proportion to a screen it cannot be drawn on.
struct ScreenBound {
  platform::Field<uint16_t> field;
  uint16_t most;
  const char* what;
};
constexpr ScreenBound kScreenBounds[] = {
    {kWindowRows, platform::kScreenRows - 3, "window rows"},
    {kFrameRows, platform::kScreenRows - 2, "frame rows"},
    {kTextWidth, platform::kScreenColumns - 2, "text width"},
    {kBarWidth, platform::kScreenColumns - 4, "bar width"},
    {kRowClearWidth, platform::kScreenColumns - 3, "row width"},
    {kScreenCells, platform::kScreenRows * platform::kScreenColumns, "saved screen cells"},
};

}  // namespace

platform::ProgramCheck check_book_file(std::span<const uint8_t> f) {
  const bool starts_like_book =
      f.size() > kMarker && f[0] == 0xE9 && word_at(f, 1) == kEngineStart - 3 && f[kMarker] == kMarkerValue;
  if (!starts_like_book) return {};
  if (f.size() < kSignature + kSignatureSize) return reject("truncated: it ends inside its header");
  if (!std::equal(texts::kSignature.begin(), texts::kSignature.end(), f.begin() + kSignature)) {
    return {};
  }

  const uint32_t size = uint32_t(f.size());
  if (size < kCommonSize + 6) return reject("truncated: it ends before its chapter directory");
  if (size > kMaxImageSize) {
    return reject("too large: " + std::to_string(size) + " bytes leave no room for the stack");
  }
  for (const ScreenBound& b : kScreenBounds) {
    if (uint16_t value = get(f, b.field); value > b.most) {
      return reject("damaged: its " + std::string(b.what) + " setting (" + std::to_string(value) +
                    ") is more than the screen holds (" + std::to_string(b.most) + ")");
    }
  }
  const uint32_t count = get(f, kChapterCount);
  if (count == 0) return reject("holds no chapters");
  const uint32_t directory = get(f, kDirectoryOffset);
  const uint32_t directory_end = directory + kChapterEntrySize * count + 2;
  if (directory_end > size) return reject("truncated: its chapter directory runs past the end");

  const uint32_t names = get(f, kNameListOffset);
  const uint32_t text_base = get(f, kTextBase);
  if (names >= size || text_base > size || names > text_base) {
    return reject("damaged: the chapter names lie outside the file");
  }
  auto names_end = after_strings(f, names, text_base, count);
  if (!names_end) {
    return reject("damaged: fewer than " + std::to_string(count) + " chapter names");
  }

  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = directory + kChapterEntrySize * i;
    uint32_t text = text_base + word_at(f, entry);
    uint32_t lines = word_at(f, entry + 2);
    std::string which = "chapter " + std::to_string(i + 1);
    if (lines == 0) return reject("damaged: " + which + " has no lines");
    if (text >= size) return reject("truncated: " + which + " starts past the end");
    if (!after_strings(f, text, size, lines)) {
      return reject("truncated: " + which + " ends past the end of the file");
    }
  }
  return {platform::Recognition::accepted, {}};
}

}  // namespace viewer
