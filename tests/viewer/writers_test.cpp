// The text writers: line records on a text row, markup strings, blocks,
// numbers and the bell.

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace viewer {
namespace {

using namespace std::string_literals;
using viewer_testing::EngineFixture;
using viewer_testing::one_chapter_book;

// The count is unsigned: row_of passes 78 less the text's size, so a text of more than 78
// characters would wrap to a huge count and make std::string throw.
std::string blanks(size_t n) { return std::string(n, ' '); }
// A row's 78 cells: the text, then blanks.
std::string row_of(const std::string& text) { return text + blanks(78 - text.size()); }

// One record and the row it must produce. An empty attribute list means that the characters alone
// are checked.
struct LineCase {
  const char* what;
  std::string record;
  std::string shown;         // the 78 cells' characters (code page 437)
  std::vector<std::pair<int, uint8_t>> attributes;  // column (1-based on screen), attribute
};

TEST(DrawTextLine, RendersCodesAndEscapes) {
  // In a colour escape the first digit is the text colour and the second the background, so "~1E"
  // gives 0xE1. "#B" adds 0x08 to the attribute, 0x17 to 0x1F, and "#F" adds 0x80, 0x17 to 0x97.
  // After E0h the count is the next byte less 30h, so 3Ch is 12 blanks. A C++ hex escape takes in
  // as many hex digits as follow, which is why the text after one begins with a letter such as x
  // or Z.
  const std::vector<LineCase> cases = {
      {"empty record", "", row_of(""), {{1, 0x17}, {78, 0x17}}},
      {"entry 2 for text and fill", "#2Hi", row_of("Hi"), {{1, 0x16}, {3, 0x16}, {78, 0x16}}},
      {"## shows one #", "a##b", row_of("a#b"), {{2, 0x17}}},
      {"#7", "#7x", row_of("x"), {{1, 0x1F}, {78, 0x1F}}},
      {"#B then #1", "#Bx#1y", row_of("xy"), {{1, 0x1F}, {2, 0x17}}},
      {"#b lower case", "#bx", row_of("x"), {{1, 0x1F}}},
      {"#f blinks", "#fx", row_of("x"), {{1, 0x97}}},
      {"#F blinks", "#Fx", row_of("x"), {{1, 0x97}}},
      {"other byte after #", "#x", row_of("x"), {{1, 0x17}}},
      {"colour escape 1E", "~1Ex", row_of("x"), {{1, 0xE1}, {2, 0xE1}}},
      {"colour escape F1", "~F1x", row_of("x"), {{1, 0x1F}}},
      {"colour escape lower case", "~f1x", row_of("x"), {{1, 0x1F}}},
      {"~G1 is text", "~G1", row_of("~G1"), {{1, 0x17}}},
      {"~1G is text", "~1G", row_of("~1G"), {{1, 0x17}}},
      {"~ at the end", "a~", row_of("a~"), {}},
      {"E0h 38h: 8 blanks", "\xE0\x38x", row_of(blanks(8) + "x"), {}},
      {"E0h 30h: none", "\xE0\x30x", row_of("x"), {}},
      {"E0h 3Ch: 12 blanks", "\xE0\x3Cx", row_of(blanks(12) + "x"), {}},
      {"E3h: 3 blanks", "\xE3x", row_of("   x"), {}},
      {"E8h: 8 blanks", "\xE8x", row_of(blanks(8) + "x"), {}},
      {"tab is one cell", "a\tb", row_of("a\tb"), {}},
      {"end mark", "\x1A", row_of("\x1A"), {}},
      {"# before the 00", "x#", row_of("x"), {}},
      {"E0h before the 00", "x\xE0", row_of("x"), {}},
      {"78 cells", std::string(78, 'a'), std::string(78, 'a'), {}},
      {"longer than the row", std::string(80, 'a') + "b", std::string(78, 'a'), {}},
      {"indent cut at column 78", std::string(74, 'a') + "\xE8Z", std::string(74, 'a') + blanks(4), {}},
      {"escape keeps the fill colour", "x#2", row_of("x"), {{1, 0x17}, {2, 0x16}, {78, 0x16}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A second record follows the one under test, so there is real text that a writer running past
    // the terminator would pick up.
    EngineFixture f(one_chapter_book({c.record, "NEXT"}));
    // Something on the cells around the row, to see that nothing else changes.
    f.viewer->put_cell(cell_at(2, 0), 'L', 0x07);
    f.viewer->put_cell(cell_at(2, 79), 'R', 0x07);
    ChapterLocation loc = f.image().find_chapter(0);
    TextLineResult r = f.viewer->draw_text_line(loc.text, cell_at(2, 1));
    EXPECT_EQ(f.chars(2, 1, 78), c.shown);
    for (auto [column, attribute] : c.attributes) {
      EXPECT_EQ(f.attr(2, column), attribute) << "column " << column;
    }
    EXPECT_EQ(f.chars(2, 0, 1), "L");
    EXPECT_EQ(f.chars(2, 79, 1), "R");
    // The result feeds the next call: the row moves down one line at the same column. The record
    // pointer moves by the full stored size and its 00, so the 81 bytes of the overlong case
    // advance it by 82 although 78 cells were drawn.
    EXPECT_EQ(r.next_row, cell_at(3, 1));
    // The next record is the next line, whatever the record held.
    EXPECT_EQ(r.next_record, uint16_t(loc.text + c.record.size() + 1));
  }
}

// The first record leaves entry 2 in force at its end. Passing the result straight on shows that
// this does not leak into the following line.
TEST(DrawTextLine, EachLineStartsAgainInEntryOne) {
  EngineFixture f(one_chapter_book({"#2first", "second"}));
  TextLineResult r = f.viewer->draw_text_line(f.image().find_chapter(0).text, cell_at(2, 1));
  f.viewer->draw_text_line(r.next_record, r.next_row);
  EXPECT_EQ(f.chars(3, 1, 6), "second");
  EXPECT_EQ(f.attr(3, 1), 0x17);
  EXPECT_EQ(f.attr(2, 1), 0x16);
}

// Entry 5 is changed after the book is loaded, so the new 0x2A appears only if the table is read
// at the time of drawing. Entry 9 is left alone and gives 0x74.
TEST(DrawTextLine, EscapesReadTheTableAsItIsInMemory) {
  EngineFixture f(one_chapter_book({"#5x#9y"}));
  f.image().set(layout::kAttributeTable.at(5), 0x2A);
  f.viewer->draw_text_line(f.image().find_chapter(0).text, cell_at(2, 1));
  EXPECT_EQ(f.attr(2, 1), 0x2A);
  EXPECT_EQ(f.attr(2, 2), 0x74);
}

TEST(DrawTextLine, ARecordWithoutItsEndStopsWithinTheSegment) {
  // The whole segment full of escapes that write nothing: the row still ends.
  EngineFixture f(one_chapter_book({"x"}));
  // The offset is wider than 16 bits because a uint16_t would wrap from 0xFFFE to 0 and the loop
  // would not end. "#1" sets an attribute and fills no cell, so neither a full row nor a 00 can
  // stop the writers.
  for (uint32_t off = 0; off < 0x10000; off += 2) {
    f.memory().write8(EngineFixture::kPsp, uint16_t(off), '#');
    f.memory().write8(EngineFixture::kPsp, uint16_t(off + 1), '1');
  }
  // Nothing to compare but that it returns.
  f.viewer->draw_text_line(0x4000, cell_at(2, 1));
  f.viewer->write_markup(0x4000, cell_at(3, 1), 0x07);
  f.viewer->write_block(0x4000, cell_at(4, 1), 0x07);
  f.viewer->write_right_aligned(0x4000, cell_at(5, 1), 0x07);
}

TEST(WriteMarkup, StopsAtTheCountAndHandsBackWhereItStopped) {
  EngineFixture f(one_chapter_book({"x"}));
  // The text at this address begins with "this" and has no escape there, so four cells use four
  // bytes, and both the cell and the source offset advance by 4.
  MarkupResult r = f.viewer->write_markup_limited(layout::kPrintValueText, cell_at(5, 10), 0x17, 4);
  EXPECT_EQ(f.chars(5, 10, 5), "this ");
  EXPECT_EQ(r.cell, cell_at(5, 14));
  EXPECT_EQ(r.next, layout::kPrintValueText + 4);
  EXPECT_EQ(r.attribute, 0x17);
}

TEST(WriteMarkup, EscapesChangeTheAttributeItHandsBack) {
  EngineFixture f(one_chapter_book({"x"}));
  // The 00 is appended explicitly, as the literal's own terminator is not part of the std::string.
  // The bytes add up to 15 with it: six shown characters, of which "#" takes two, three attribute
  // escapes of two, the last "#" and the 00.
  f.put(0x600, "a#3b#Bc#Fd##e#"s + '\0');
  MarkupResult r = f.viewer->write_markup(0x600, cell_at(0, 0), 0x07);
  EXPECT_EQ(f.chars(0, 0, 5), "abcd#");
  EXPECT_EQ(f.attr(0, 0), 0x07);
  EXPECT_EQ(f.attr(0, 1), 0x17);
  EXPECT_EQ(f.attr(0, 2), 0x1F);
  // "#F" works on the attribute in force, so the bright 0x1F left by "#B" becomes 0x9F, and it
  // stays for the cells that follow.
  EXPECT_EQ(f.attr(0, 3), 0x9F);
  EXPECT_EQ(f.attr(0, 4), 0x9F);
  EXPECT_EQ(r.attribute, 0x9F);
  EXPECT_EQ(r.cell, cell_at(0, 6));  // "e" is the sixth cell
  // "#" then 00 ends the string and writes nothing.
  EXPECT_EQ(r.next, 0x600 + 15);
}

// Starting in column 0, 80 cells fill row 3 exactly. The returned cell is the first of row 4,
// which must still be blank although ten characters remain.
TEST(WriteMarkup, TakesAtMostEightyCells) {
  EngineFixture f(one_chapter_book({"x"}));
  f.put(0x600, std::string(90, 'z') + '\0');
  MarkupResult r = f.viewer->write_markup(0x600, cell_at(3, 0), 0x07);
  EXPECT_EQ(r.cell, cell_at(4, 0));
  EXPECT_EQ(f.chars(4, 0, 1), " ");
}

// Ten digits that end in column 40 start in column 31; the blanks read at columns 30 and 41 show
// that neither side was overrun.
TEST(WriteMarkup, RightAlignedEndsOnTheGivenCell) {
  EngineFixture f(one_chapter_book({"x"}));
  f.put(0x600, "0123456789"s + '\0');
  f.viewer->write_right_aligned(0x600, cell_at(7, 40), 0x17);
  EXPECT_EQ(f.chars(7, 30, 12), " 0123456789 ");
}

// Unlike line records, the rows of a block do not start again in entry 1: an escape at the end of
// one row colours the beginning of the next.
TEST(WriteBlock, CarriesTheAttributeFromRowToRow) {
  EngineFixture f(one_chapter_book({"x"}));
  MarkupResult r = f.viewer->write_block(layout::kPrintDialogRows, cell_at(10, 30), f.image().attribute(2));
  EXPECT_EQ(f.chars(15, 30, 4), " Ret");
  EXPECT_EQ(f.attr(15, 30), 0x17);  // entry 3, left by the "#3" that ends row 14
  EXPECT_EQ(f.attr(15, 34), 0x16);  // "=Go - " in entry 2
  EXPECT_EQ(f.chars(11, 30, 8), " Chapter");
  EXPECT_EQ(f.attr(11, 31), 0x17);
  EXPECT_EQ(f.attr(11, 32), 0x16);
  // Past the last row's 00.
  EXPECT_EQ(f.image().byte(r.next), 0);
  EXPECT_EQ(r.next, layout::kPrintDialogRows + 116);
}

// The row is filled with dots in an unusual colour, so a digit too many or a changed attribute
// shows up. The returned cell is the one left of the first digit: 100 ending in column 77 returns
// column 74. Zero still writes one digit.
TEST(WriteNumber, WritesDigitsRightToLeftAndKeepsTheAttributes) {
  struct Case {
    uint16_t value;
    int last_column;
    std::string digits;
    int returned_column;
  };
  const std::vector<Case> cases = {
      {0, 10, "0", 9}, {7, 10, "7", 9}, {100, 77, "100", 74}, {65535, 40, "65535", 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EngineFixture f(one_chapter_book({"x"}));
    for (int col = 0; col < 80; ++col) f.viewer->put_cell(cell_at(1, col), '.', 0x42);
    uint16_t back = f.viewer->write_number(c.value, cell_at(1, c.last_column));
    EXPECT_EQ(back, cell_at(1, c.returned_column));
    int first = c.last_column - int(c.digits.size()) + 1;
    EXPECT_EQ(f.chars(1, first - 1, int(c.digits.size()) + 2), "." + c.digits + ".");
    for (int col = first; col <= c.last_column; ++col) EXPECT_EQ(f.attr(1, col), 0x42);
  }
}

// The counter is an int because a uint8_t could not reach 256. An empty optional compares unequal
// to any number, so a refused digit fails the three value checks.
TEST(HexDigitValue, SixteenDigitsInEitherCase) {
  for (int c = 0; c < 256; ++c) {
    std::optional<uint8_t> v = BookViewer::hex_digit_value(uint8_t(c));
    if (c >= '0' && c <= '9') {
      EXPECT_EQ(v, c - '0');
    } else if (c >= 'A' && c <= 'F') {
      EXPECT_EQ(v, c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      EXPECT_EQ(v, c - 'a' + 10);
    } else {
      EXPECT_FALSE(v) << c;
    }
  }
}

// Bytes from 80h up stay as they are, so accented letters of the code page are not changed.
TEST(ToUpper, OnlyLowerCaseLetters) {
  for (int c = 0; c < 256; ++c) {
    uint8_t expected = (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : uint8_t(c);
    EXPECT_EQ(BookViewer::to_upper(uint8_t(c)), expected);
  }
}

TEST(Beep, RingsAndLeavesTheScreen) {
  EngineFixture f(one_chapter_book({"x"}));
  f.viewer->put_cell(cell_at(0, 0), 'A', 0x07);
  // 4000 bytes are the 80 by 25 cells of the text page, two bytes a cell. The A written first
  // means the page is not simply blank.
  std::vector<uint8_t> before = f.memory().read_block(platform::linear(0xB800, 0), 4000);
  auto cursor = f.t.machine->video().cursor(0);
  f.viewer->beep();
  EXPECT_EQ(f.t.host.beeps(), 1);
  EXPECT_EQ(f.memory().read_block(platform::linear(0xB800, 0), 4000), before);
  EXPECT_EQ(f.t.machine->video().cursor(0), cursor);
}

}  // namespace
}  // namespace viewer
