// The book image: the bytes every book program shares, the per-book fields
// the writer fills in, the three lookups, and the loader's test of a file.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "book_fixture.h"
#include "engine_fixture.h"
#include "support/table_cases.h"
#include "viewer/book_check.h"
#include "viewer/fixed_texts.h"

namespace viewer {
namespace {

using namespace layout;
using viewer_testing::EngineFixture;
using viewer_testing::get;

uint16_t w(const std::vector<uint8_t>& v, size_t at) { return uint16_t(v[at] | (v[at + 1] << 8)); }
std::string str(const std::vector<uint8_t>& v, size_t at) {
  std::string s;
  while (v[at]) s.push_back(char(v[at++]));
  return s;
}

// A typed field is read and written at its own width only, behind the PSP,
// and a word at the segment's last offset takes its high byte from offset 0.
TEST(BookImageFields, KeepTheirWidthTheImageBaseAndTheSegmentWrap) {
  static_assert(std::is_same_v<decltype(std::declval<const BookImage&>().get(platform::Field<uint16_t>{0})),
                               uint16_t>);
  static_assert(std::is_same_v<decltype(std::declval<const BookImage&>().get(platform::Field<uint8_t>{0})),
                               uint8_t>);
  auto memory = std::make_unique<platform::Memory>();
  constexpr uint16_t kSegment = 0x2000;
  BookImage image(*memory, kSegment);

  image.set(platform::Field<uint16_t>{0x0010}, 0x1234);
  EXPECT_EQ(memory->read16(kSegment, 0x0110), 0x1234);
  EXPECT_EQ(image.get(platform::Field<uint16_t>{0x0010}), 0x1234);

  image.set(platform::Field<uint8_t>{0x0020}, 0xAB);
  EXPECT_EQ(memory->read8(kSegment, 0x0120), 0xAB);
  EXPECT_EQ(memory->read8(kSegment, 0x0121), 0x00) << "a byte field writes one byte";

  const platform::Field<uint16_t> last{0xFEFF};  // offset FFFFh of the segment
  image.set(last, 0xABCD);
  EXPECT_EQ(memory->read8(kSegment, 0xFFFF), 0xCD);
  EXPECT_EQ(memory->read8(kSegment, 0x0000), 0xAB);
  EXPECT_EQ(memory->read8(platform::linear(kSegment, 0xFFFF) + 1), 0x00) << "nothing past the segment";
  EXPECT_EQ(image.get(last), 0xABCD);
}

// The book's own fields and the entries of its tables have their widths in
// their types: a word handed to the byte reader does not compile, and each
// table entry reads as its own width.
template <class F>
concept ReadsAsByte = requires(const BookImage& image, F field) { image.byte(field); };
static_assert(ReadsAsByte<uint16_t>, "an offset reads as a byte");
static_assert(!ReadsAsByte<decltype(kChapterCount)>);
static_assert(!ReadsAsByte<decltype(kDisplaySegment)>);
static_assert(!ReadsAsByte<decltype(kScrollMarkCells.at(0))>);
static_assert(std::is_same_v<decltype(std::declval<const BookImage&>().get(kScrollMarkCells.at(3))), uint16_t>);
static_assert(std::is_same_v<decltype(std::declval<const BookImage&>().get(kBoxCharacters.at(8))), uint8_t>);
static_assert(std::is_same_v<decltype(std::declval<const BookImage&>().get(kAttributeTable.at(9))), uint8_t>);
static_assert(std::is_same_v<decltype(get(std::declval<const std::vector<uint8_t>&>(), kTitlePosition)), uint16_t>);
static_assert(kScrollMarkCells.at(1).offset == kScrollMarkCells.offset + 2, "the cells are words");

TEST(CommonImageBytes, HoldTheStoredSettingsAndTexts) {
  std::vector<uint8_t> c = common_image_bytes();
  ASSERT_EQ(c.size(), 0xE3Du);
  EXPECT_EQ(c[0], 0xE9);
  EXPECT_EQ(c[1], 0xEC);
  EXPECT_EQ(c[2], 0x02);
  EXPECT_EQ(c[0x28], 0x1B);
  for (int i = 0x29; i < 0x2D; ++i) EXPECT_EQ(c[i], 0) << i;

  struct Word {
    uint16_t at;
    uint16_t value;
  };
  const std::vector<Word> words = {
      {0x031, 0},      {0x036, 0},      {0x038, 0},      {0x03C, 0x086E}, {0x040, 0x0E3B},
      {0x042, 60},     {0x044, 0},      {0x05B, 0xB800}, {0x05D, 0},      {0x05F, 0},
      {0x062, 22},     {0x064, 22},     {0x066, 2000},   {0x068, 72},     {0x06A, 68},
      {0x06C, 78},     {0x070, 1},      {0x074, 0},      {0x076, 0},      {0x078, 1},
      {0x07A, 20},     {0x160, 0x0F1C}, {0x1F6, 0x0F0A}, {0x271, 0x0F22}, {0x273, 0x00A0},
      {0x275, 0x013E}, {0x277, 0x0E60}, {0x279, 0x0EFE}, {0x2E7, 0},      {0x2E9, 1},
      {0x2ED, 0},      {0xE3B, 0}};
  for (const Word& x : words) EXPECT_EQ(w(c, x.at), x.value) << std::hex << x.at;
  struct Byte {
    uint16_t at;
    uint8_t value;
  };
  const std::vector<Byte> bytes = {{0x035, 0}, {0x03E, 1}, {0x03F, 0}, {0x05A, 0}, {0x061, 0},
                                   {0x072, 5}, {0x073, 1}, {0x27B, 0}, {0x2E5, 0}, {0x2E6, 1},
                                   {0x2EB, 0}, {0x2EC, 3}};
  for (const Byte& x : bytes) EXPECT_EQ(c[x.at], x.value) << std::hex << x.at;

  const uint8_t colour[] = {0x16, 0x17, 0x16, 0x17, 0x30, 0x4F, 0x1E, 0x1F, 0x70, 0x74};
  const uint8_t mono[] = {0x07, 0x07, 0x07, 0x07, 0x70, 0x0F, 0x0F, 0x0F, 0x70, 0x70};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(c[0x46 + i], colour[i]);
    EXPECT_EQ(c[0x50 + i], mono[i]);
  }
  EXPECT_EQ(str(c, 0x287), "Chapter ");
  EXPECT_EQ(c[0x285], 0xC4);
  EXPECT_EQ(str(c, 0x298), " Line ");
  EXPECT_EQ(str(c, 0x29F), " Subject: ");
  EXPECT_EQ(str(c, 0x0E0).size(), 63u);
  EXPECT_EQ(str(c, 0x162).size(), 83u);
  EXPECT_EQ(str(c, 0x1F8).size(), 56u);
  EXPECT_EQ(std::string(c.begin() + 0x27C, c.begin() + 0x285), "\xDA\xC4\xBF\xB3\x20\xB3\xC0\xC4\xD9");
  EXPECT_EQ(std::string(c.begin() + 0x2B0, c.begin() + 0x2E5), texts::kQuitBoxRows);
  // The rest of each help slot is zero.
  for (int i = 0x0E0 + 63; i < 0x160; ++i) EXPECT_EQ(c[i], 0) << std::hex << i;
  // The dialog's and the print boxes' texts are in the engine area.
  EXPECT_EQ(std::string(c.begin() + kPrintDialogRows, c.begin() + kPrintDialogRows + texts::kPrintDialogRows.size()),
            texts::kPrintDialogRows);
  EXPECT_EQ(str(c, kPrintValueText), "this allLPT1LPT2COM1COM2 noyes");
  EXPECT_EQ(std::string(c.begin() + kPrintingBoxRows, c.begin() + kPrintingBoxRows + 49), texts::kPrintingBoxRows);
  EXPECT_EQ(std::string(c.begin() + kPrintErrorBoxRows, c.begin() + kPrintErrorBoxRows + 49),
            texts::kPrintErrorBoxRows);
}

TEST(BuildBookImage, OneChapterBook) {
  BookData book{"Seeds", {{"Sowing", {"First line", "", "Last"}}}};
  std::vector<uint8_t> v = build_book_image(book);
  EXPECT_EQ(get(v, kNameListOffset), 0xE41);
  EXPECT_EQ(get(v, kDirectorySize), 6);
  EXPECT_EQ(get(v, kChapterCount), 1);
  EXPECT_EQ(w(v, 0xE3B), 0);
  EXPECT_EQ(w(v, 0xE3D), 4);  // three lines and the end mark
  EXPECT_EQ(w(v, 0xE3F), 0);
  EXPECT_EQ(str(v, 0xE41), "Sowing");
  EXPECT_EQ(get(v, kTextBase), 0xE41 + 7);
  const size_t text = 0xE48;
  EXPECT_EQ(str(v, text), "First line");
  EXPECT_EQ(v[text + 11], 0);  // the empty line
  EXPECT_EQ(str(v, text + 12), "Last");
  EXPECT_EQ(v[text + 17], 0x1A);
  EXPECT_EQ(v[text + 18], 0);
  EXPECT_EQ(v.size(), text + 19);
  EXPECT_EQ(get(v, kScanLimit), 19);
  EXPECT_EQ(str(v, kBookTitle), "Seeds");
  EXPECT_EQ(get(v, kTitlePosition), 2 * ((79 - 5) / 2));
}

TEST(BuildBookImage, DirectoryOffsetsAndScanLimit) {
  BookData book{"", {{"A", {"12345"}}, {"B", {"1", "2"}}, {"C", {"123456789"}}}};
  std::vector<uint8_t> v = build_book_image(book);
  EXPECT_EQ(get(v, kNameListOffset), 0xE3D + 12);
  EXPECT_EQ(get(v, kDirectorySize), 14);
  EXPECT_EQ(w(v, 0xE3D), 1);   // chapter 1: one line
  EXPECT_EQ(w(v, 0xE3F), 6);   // chapter 2 at 6
  EXPECT_EQ(w(v, 0xE41), 2);
  EXPECT_EQ(w(v, 0xE43), 10);  // chapter 3 at 6 + 4
  EXPECT_EQ(w(v, 0xE45), 2);   // its line and the end mark
  EXPECT_EQ(w(v, 0xE47), 0);
  EXPECT_EQ(get(v, kScanLimit), 12);  // chapter 3: 10 + 2 bytes
  EXPECT_EQ(get(v, kTitlePosition), 78);  // an empty title: column 39
}

TEST(BuildBookImage, ScanLimitCoversTheNameList) {
  BookData book{"T", {{"A long chapter name", {""}}, {"Another long name", {""}}}};
  std::vector<uint8_t> v = build_book_image(book);
  EXPECT_EQ(get(v, kScanLimit), get(v, kTextBase) - get(v, kNameListOffset));
}

TEST(BuildBookImage, StampDiffersBetweenBooks) {
  auto a = build_book_image({"T", {{"A", {"one"}}}});
  auto b = build_book_image({"T", {{"A", {"two"}}}});
  EXPECT_NE(get(a, kBookStamp), get(b, kBookStamp));
}

TEST(TitlePosition, CentresAndNeverLeavesTheTopEdge) {
  EXPECT_EQ(title_position_for(0), 78);
  EXPECT_EQ(title_position_for(26), 2 * 26);
  EXPECT_EQ(title_position_for(77), 2);
  EXPECT_EQ(title_position_for(78), 2);
  EXPECT_EQ(title_position_for(97), 2);
}

TEST(Lookups, FindNamesChaptersAndLines) {
  BookData book{"T", {{"Alpha", {"a1", "a2"}}, {"Beta", {"b1", "b2", "b3"}}, {"Gamma", {"g1"}}}};
  EngineFixture f(build_book_image(book));
  BookImage& img = f.image();
  EXPECT_EQ(img.find_chapter_name(0), img.name_list_offset());
  EXPECT_EQ(f.memory().read_string(img.address(img.find_chapter_name(2))), "Gamma");
  ChapterLocation beta = img.find_chapter(1);
  EXPECT_EQ(beta.line_count, 3);
  EXPECT_EQ(f.memory().read_string(img.address(beta.text)), "b1");
  EXPECT_EQ(img.find_chapter(2).line_count, 2);
  img.set_chapter_text(beta.text);
  EXPECT_EQ(img.find_line(0), beta.text);
  EXPECT_EQ(f.memory().read_string(img.address(img.find_line(2))), "b3");
}

TEST(Lookups, OneBudgetOfScanLimitForAllStrings) {
  EngineFixture f(viewer_testing::one_chapter_book({"abc", "de", "f"}));
  BookImage& img = f.image();
  uint16_t text = img.find_chapter(0).text;
  img.set_chapter_text(text);
  img.set(kScanLimit, 7);
  EXPECT_EQ(img.find_line(2), text + 7);  // exactly the budget
  img.set(kScanLimit, 6);
  EXPECT_EQ(img.find_line(2), text + 6);  // ran out: start + scan_limit
  EXPECT_EQ(img.find_line(1), text + 4);
  img.set(kScanLimit, 0);
  EXPECT_EQ(img.find_line(3), text);
  EXPECT_EQ(img.find_line(0), text);
}

// --- the loader ---

std::vector<uint8_t> good_book() {
  return build_book_image({"Book", {{"One", {"a", "b"}}, {"Two", {"c"}}}});
}

TEST(CheckBookFile, AcceptsBooksAndLeavesForeignFiles) {
  EXPECT_EQ(check_book_file(good_book()).result, platform::Recognition::accepted);
  const std::vector<std::vector<uint8_t>> foreign = {
      {}, {0xE9}, {'M', 'Z', 0, 0}, std::vector<uint8_t>(5000, 0x90)};
  for (const auto& f : foreign) EXPECT_EQ(check_book_file(f).result, platform::Recognition::not_mine);
  // The same start without the signature is some other program.
  std::vector<uint8_t> other = good_book();
  other[kSignature] ^= 0xFF;
  EXPECT_EQ(check_book_file(other).result, platform::Recognition::not_mine);
}

TEST(CheckBookFile, RefusesTruncatedAndInconsistentBooks) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string message_part;
  };
  const std::vector<Case> cases = {
      {"cut in the header", [](auto& v) { v.resize(0x100); }, "truncated"},
      {"cut before the directory", [](auto& v) { v.resize(0xE3D); }, "truncated"},
      {"cut in the last chapter", [](auto& v) { v.resize(v.size() - 1); }, "truncated"},
      {"cut in the names", [](auto& v) { v.resize(get(v, kNameListOffset) + 2); }, ""},
      {"no chapters", [](auto& v) { viewer_testing::patch(v, kChapterCount, 0); }, "no chapters"},
      {"too many chapters", [](auto& v) { viewer_testing::patch(v, kChapterCount, 4000); }, ""},
      {"names beyond the file", [](auto& v) { viewer_testing::patch(v, kNameListOffset, 0xF000); }, "names"},
      {"text base beyond the file", [](auto& v) { viewer_testing::patch(v, kTextBase, 0xF000); }, ""},
      {"chapter beyond the file", [](auto& v) { viewer_testing::patch16(v, 0xE3F, 0x7000); }, "chapter 2"},
      {"more lines than the file", [](auto& v) { viewer_testing::patch16(v, 0xE41, 50); }, "chapter 2"},
      {"a chapter of no lines", [](auto& v) { viewer_testing::patch16(v, 0xE3D, 0); }, "chapter 1"},
      {"directory elsewhere", [](auto& v) { viewer_testing::patch(v, kDirectoryOffset, 0xFF00); }, "directory"},
      {"too large", [](auto& v) { v.resize(0xFF00, 0); }, "too large"},
      // Settings past what the screen holds, which the views loop over.
      {"window rows", [](auto& v) { viewer_testing::patch(v, kWindowRows, 0xFFFF); }, "window rows setting (65535)"},
      {"one window row too many", [](auto& v) { viewer_testing::patch(v, kWindowRows, 23); }, "window rows setting (23)"},
      {"bar width", [](auto& v) { viewer_testing::patch(v, kBarWidth, 0xFFFF); }, "bar width"},
      {"frame rows", [](auto& v) { viewer_testing::patch(v, kFrameRows, 0xFFFF); }, "frame rows"},
      {"text width", [](auto& v) { viewer_testing::patch(v, kTextWidth, 79); }, "text width"},
      {"row width", [](auto& v) { viewer_testing::patch(v, kRowClearWidth, 0xFFFF); }, "row width"},
      {"saved cells", [](auto& v) { viewer_testing::patch(v, kScreenCells, 2001); }, "saved screen cells"},
  };
  testing_support::for_each_case(cases, [](const Case& c) {
    std::vector<uint8_t> v = good_book();
    c.damage(v);
    platform::ProgramCheck check = check_book_file(v);
    EXPECT_EQ(check.result, platform::Recognition::rejected);
    EXPECT_NE(check.message.find(c.message_part), std::string::npos) << check.message;
    EXPECT_EQ(check.message.rfind("book program", 0), 0u) << check.message;
  });
}

}  // namespace
}  // namespace viewer
