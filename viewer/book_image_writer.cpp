#include "viewer/book_image_writer.h"

#include <algorithm>
#include <type_traits>

#include "platform/bios/video.h"
#include "viewer/book_layout.h"
#include "viewer/fixed_texts.h"

namespace viewer {

namespace {

using namespace layout;

void put8(std::vector<uint8_t>& image, uint16_t at, uint8_t value) { image[at] = value; }
void put16(std::vector<uint8_t>& image, uint16_t at, uint16_t value) {
  image[at] = uint8_t(value);
  image[at + 1u] = uint8_t(value >> 8);
}
// A typed header field into the image being built, at its own width.
template <class T>
void put(std::vector<uint8_t>& image, platform::Field<T> field, std::type_identity_t<T> value) {
  if constexpr (std::is_same_v<T, uint8_t>) put8(image, field.offset, value);
  else put16(image, field.offset, value);
}
void put_text(std::vector<uint8_t>& image, uint16_t at, std::string_view text) {
  std::copy(text.begin(), text.end(), image.begin() + at);
}

constexpr uint8_t kColourAttributes[kAttributeEntries] = {0x16, 0x17, 0x16, 0x17, 0x30,
                                                          0x4F, 0x1E, 0x1F, 0x70, 0x74};
constexpr uint8_t kMonoAttributeValues[kAttributeEntries] = {0x07, 0x07, 0x07, 0x07, 0x70,
                                                             0x0F, 0x0F, 0x0F, 0x70, 0x70};
// Every fixed text fits its slot, its 00 included.
static_assert(texts::kIndexHelp.size() < kIndexHelpPosition.offset - kIndexHelp);
static_assert(texts::kChapterHelpLong.size() < kChapterHelpLongPosition.offset - kChapterHelpLong);
static_assert(texts::kChapterHelpShort.size() < kChapterHelpShortPosition.offset - kChapterHelpShort);
static_assert(texts::kStatusLabel.size() < kLineLabel - kStatusLabel);
static_assert(texts::kLineLabel.size() < kSubjectLabel - kLineLabel);
static_assert(texts::kSubjectLabel.size() < kDirectorySize.offset - kSubjectLabel);
static_assert(texts::kBoxCharacters.size() == kBoxCharacters.kCount);
static_assert(texts::kQuitBoxRows.size() == kPrintRange.offset - kQuitBoxRows);
static_assert(texts::kSignature.size() == kSignatureSize);
static_assert(texts::kPrintDialogRows.size() <= kPrintDialogRowsSize);
static_assert(texts::kPrintValueText.size() < kPrintValueTextSize);
static_assert(texts::kPrintingBoxRows.size() <= kBoxBlockSize);
static_assert(texts::kPrintErrorBoxRows.size() <= kBoxBlockSize);

constexpr uint16_t kScrollMarks[kScrollMarkCells.kCount] = {0x00A0, 0x013E, 0x0E60, 0x0EFE};

}  // namespace

std::vector<uint8_t> common_image_bytes() {
  std::vector<uint8_t> image(kCommonSize, 0);
  put8(image, kJump, 0xE9);
  put16(image, kJump + 1, uint16_t(kEngineStart - (kJump + 3)));
  put_text(image, kToolLine, texts::kToolLine);
  put8(image, kMarker, kMarkerValue);

  put(image, kDialogAnchor, kDefaultDialogAnchor);
  put(image, kPrintAllowed, 1);
  put(image, kQuitConfirm, 0);
  put(image, kDirectoryOffset, kDirectory);
  put(image, kPageLines, kDefaultPageLines);
  for (int i = 0; i < kAttributeTable.kCount; ++i) {
    put(image, kAttributeTable.at(i), kColourAttributes[i]);
    put(image, kMonoAttributes.at(i), kMonoAttributeValues[i]);
  }
  put(image, kDisplaySegment, 0xB800);
  put(image, kWindowRows, kDefaultWindowRows);
  put(image, kFrameRows, kDefaultFrameRows);
  static_assert(kDefaultScreenCells == platform::kScreenRows * platform::kScreenColumns);
  put(image, kScreenCells, kDefaultScreenCells);
  put(image, kBarWidth, kDefaultBarWidth);
  put(image, kRowClearWidth, kDefaultRowClearWidth);
  put(image, kTextWidth, kDefaultTextWidth);
  put(image, kIndexRow, kDefaultIndexRow);
  put(image, kRedrawLevel, kDefaultRedrawLevel);
  put(image, kViewMode, kDefaultViewMode);
  put(image, kReserved078, 1);
  put(image, kLineCount, kDefaultLineCount);
  put(image, kTitlePosition, title_position_for(0));

  put_text(image, kIndexHelp, texts::kIndexHelp);
  put(image, kIndexHelpPosition, 0x0F1C);
  put_text(image, kChapterHelpLong, texts::kChapterHelpLong);
  put(image, kChapterHelpLongPosition, 0x0F0A);
  put_text(image, kChapterHelpShort, texts::kChapterHelpShort);
  put(image, kChapterHelpShortPosition, 0x0F22);
  for (int i = 0; i < kScrollMarkCells.kCount; ++i) put(image, kScrollMarkCells.at(i), kScrollMarks[i]);
  put_text(image, kBoxCharacters.offset, texts::kBoxCharacters);
  put_text(image, kStatusLabel, texts::kStatusLabel);
  put_text(image, kLineLabel, texts::kLineLabel);
  put_text(image, kSubjectLabel, texts::kSubjectLabel);
  put(image, kDirectorySize, 6);
  put_text(image, kQuitBoxRows, texts::kQuitBoxRows);
  put(image, kPrintRange, 0);
  put(image, kFormFeeds, 1);
  put(image, kPrintPort, 0);
  put(image, kLeftMargin, 1);
  put(image, kPrintAborted, 0);
  put(image, kPrintTries, 3);
  put(image, kScreenOrigin, 0);

  put_text(image, kSignature, texts::kSignature);
  put_text(image, kPrintDialogRows, texts::kPrintDialogRows);
  put_text(image, kPrintValueText, texts::kPrintValueText);
  put_text(image, kPrintingBoxRows, texts::kPrintingBoxRows);
  put_text(image, kPrintErrorBoxRows, texts::kPrintErrorBoxRows);
  put16(image, kDirectory, 0);
  return image;
}

uint16_t title_position_for(size_t title_length) {
  // Centred in the top edge. A title too long for that starts at column 1,
  // next to the corner, instead of at a negative column off the row.
  long column = (platform::kScreenColumns - 1 - long(title_length)) / 2;
  return uint16_t(2 * std::max(1L, column));
}

std::vector<uint8_t> build_book_image(const BookData& book) {
  std::vector<uint8_t> image = common_image_bytes();
  const size_t n = book.chapters.size();

  // The chapter texts first, to know each chapter's size and offset.
  std::vector<uint8_t> texts;
  std::vector<uint32_t> offsets;
  uint32_t largest = 0;
  for (size_t i = 0; i < n; ++i) {
    offsets.push_back(uint32_t(texts.size()));
    size_t start = texts.size();
    for (const std::string& record : book.chapters[i].records) {
      texts.insert(texts.end(), record.begin(), record.end());
      texts.push_back(0);
    }
    if (i + 1 == n) {
      texts.push_back(kEndMark);
      texts.push_back(0);
    }
    largest = std::max(largest, uint32_t(texts.size() - start));
  }

  // The rest of the directory: the first line count, then offset and count
  // of each further chapter, then the zero word.
  auto append16 = [&](uint32_t v) {
    image.push_back(uint8_t(v));
    image.push_back(uint8_t(v >> 8));
  };
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) append16(offsets[i]);
    uint32_t lines = uint32_t(book.chapters[i].records.size()) + (i + 1 == n ? 1 : 0);
    append16(lines);
  }
  append16(0);

  const size_t name_list = image.size();
  for (const ChapterData& chapter : book.chapters) {
    image.insert(image.end(), chapter.name.begin(), chapter.name.end());
    image.push_back(0);
  }
  const size_t text_base = image.size();
  image.insert(image.end(), texts.begin(), texts.end());

  // Every string skip is bounded by the scan limit, the name list's included.
  largest = std::max(largest, uint32_t(text_base - name_list));

  uint16_t stamp = 0;
  for (size_t i = kCommonSize; i < image.size(); ++i) stamp = uint16_t(stamp * 31 + image[i]);

  put(image, kNameListOffset, uint16_t(name_list));
  put(image, kTextBase, uint16_t(text_base));
  put(image, kChapterCount, uint16_t(n));
  put(image, kScanLimit, uint16_t(std::min<uint32_t>(largest, 0xFFFF)));
  size_t title_bytes = std::min<size_t>(book.title.size(), kBookTitleSize - 1);
  std::copy_n(book.title.begin(), title_bytes, image.begin() + kBookTitle);
  put(image, kTitlePosition, title_position_for(book.title.size()));
  put(image, kDirectorySize, uint16_t(4 * n + 2));
  put(image, kBookStamp, stamp);
  return image;
}

}  // namespace viewer
