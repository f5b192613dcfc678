// Big letters ("4") and the marquee ("2"): glyphs of fonts 1, 3 and 4, sizes
// and line styles, centring, shadows, characters a font lacks, the band
// scrolling in from the right and its pace.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "big_text_fixture.h"
#include "interp/modules/big_letters.h"
#include "interp/modules/text_output.h"
#include "platform/dos/dos_calls.h"

namespace interp_test {
namespace {

namespace L = interp::layout;

struct DrawCase {
  const char* name;
  std::string line;
  interp::ScreenRect window;
  int row, column, width;          // screen block to check
  std::vector<std::string> block;  // its rows, UTF-8, "." for a cell left alone
  uint8_t c;                       // variable C afterwards
  uint8_t text_size;               // text_size afterwards
};

const DrawCase kDrawCases[] = {
    {"single lines, centred in a narrow window", "4 0,,9,ABC", {0, 0, 42, 25}, 0, 14, 14,
     {".┌─┐ ┌┐  ┌─ ..",
      ".├─┤ ├┴┐ │  ..",
      ".┴_┴ └─┘ └─ ..",
      ".............."},
     15, 4},
    {"double lines", "4 0,,4,ABC", {0, 0, 42, 25}, 0, 15, 12,
     {"╔═╗ ╔╗  ╔═ .",
      "╠═╣ ╠╩╗ ║  .",
      "╩_╩ ╚═╝ ╚═ ."},
     15, 4},
    {"double horizontals", "4 0,,13,ABC", {0, 0, 42, 25}, 0, 15, 12,
     {"╒═╕ ╒╕  ╒═ .",
      "╞═╡ ╞╧╕ │  .",
      "╧_╧ ╘═╛ ╘═ ."},
     15, 4},
    {"double verticals", "4 0,,11,AB", {0, 0, 80, 25}, 0, 36, 8,
     {"╓─╖ ╓╖  ",
      "╟─╢ ╟╨╖ ",
      "╨_╨ ╙─╜ "},
     36, 4},
    {"font 1, small letters as capitals", "4 2,3,1,Hi", {0, 0, 80, 25}, 2, 3, 6,
     {"█ █ █ ",
      "█▀█ █ ",
      "▀ ▀ ▀ "},
     3, 1},
    {"font 3 at a row and column of a window", "4 1,2,3,T1", {10, 3, 40, 20}, 4, 12, 11,
     {"█████ ▄█  .",
      "_ █   _█  .",
      "__█   _█  .",
      "__█   _█  .",
      "__█   ███ .",
      "___   _   .",
      "..........."},
     2, 3},
    {"font 3, small letters below the capitals", "4 0,0,3,Ag", {0, 0, 80, 25}, 0, 0, 12,
     {"▄██▄       .",
      "█  █ ▄▄▄▄▄ .",
      "████ ██▀██ .",
      "█  █ ██ ██ .",
      "█ _█ █████ .",
      "_ __ _▄▄██ .",
      "     _▀▀▀▀ .",
      "............"},
     0, 3},
    {"font 3, ascenders in the upper half of the small letters' first row", "4 0,0,3,bohn", {0, 0, 80, 25}, 0, 0, 21,
     {".....................",
      "█▄▄  _▄▄  █▄▄  ▄▄▄  .",
      "█▀▀█ █▀▀█ █▀▀█ █▀▀█ .",
      "█ _█ █ _█ █ _█ █ _█ .",
      "███▀ ▀██▀ █ _█ █ _█ .",
      "_    __   _ __ _ __ .",
      "....................."},
     0, 3},
    {"font 3, character FEh draws the small z a row higher", "4 0,0,3,{xFE}z", {0, 0, 80, 25}, 0, 0, 11,
     {"▄▄▄▄      .",
      "▀▀██ ▄▄▄▄ .",
      "▄█▀  ▀▀██ .",
      "████ ▄█▀  .",
      "_    ████ .",
      "     _    .",
      "..........."},
     0, 3},
    {"missing characters and blanks take two columns", "4 0,0,4,A.B C", {0, 0, 80, 25}, 0, 0, 16,
     {"╔═╗   ╔╗    ╔═ .",
      "╠═╣   ╠╩╗   ║  .",
      "╩_╩   ╚═╝   ╚═ ."},
     0, 4},
    {"size 0 counts as 3", "4 0,0,0,I", {0, 0, 80, 25}, 0, 0, 5, {"███ .", "_█  .", "_█  .", "_█  .", "███ ."}, 0, 3},
    {"size 15 counts as 3", "4 0,0,15,I", {0, 0, 80, 25}, 0, 0, 5, {"███ .", "_█  .", "_█  .", "_█  .", "███ ."}, 0, 3},
    {"font 2 is absent: nothing drawn", "4 0,0,2,ABC", {0, 0, 80, 25}, 0, 0, 6, {"......", "......"}, 0, 2},
    {"font 5 is absent: nothing drawn", "4 0,0,12,ABC", {0, 0, 80, 25}, 0, 0, 6, {"......", "......"}, 0, 5},
    {"empty text", "4 0,0,4,", {0, 0, 80, 25}, 0, 0, 6, {"......"}, 0, 4},
};

TEST(BigText, Draws) {
  for (const DrawCase& c : kDrawCases) {
    SCOPED_TRACE(c.name);
    BigTextFixture f;
    for (int r = 0; r < 25; ++r) f.show(r, 0, std::string(80, '.'));
    f.window(c.window.left, c.window.top, c.window.width, c.window.height);
    f.run(c.line);
    EXPECT_EQ(f.rows(c.row, c.column, c.width, int(c.block.size())), c.block);
    EXPECT_EQ(f.var('C'), c.c);
    EXPECT_EQ(f.state().get(L::kTextSize), c.text_size);
    EXPECT_EQ(f.state().get(L::kOutputRow), f.var('B'));
  }
}

// A cell of a glyph as a size without shadow writes it: the shadow codes
// become half blocks or blanks.
uint8_t plain_cell(uint8_t c) {
  switch (c) {
    case 0xE1: return 0xDC;
    case 0xE3: return 0xDF;
    case 0xE0: case 0xE2: case 0xE4: return 0x20;
    case 0xC3: return 0x09;
    default: return c;
  }
}

TEST(BigText, EveryGlyphOfTheBoundFontsIsFound) {
  // Each key drawn alone lands on its own record, whatever the records
  // before it hold, and a key that comes again later (the lone end byte
  // that closes fonts 3 and 4) never hides the glyph.
  std::vector<std::string> errors;
  scriptc::FontBlocks fonts = scriptc::load_fonts(FONT_DIR, 0x0D, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  BigTextFixture f;
  for (int font : {1, 3, 4}) {
    const std::vector<uint8_t>& block = fonts[size_t(font - 1)];
    int height = font == 3 ? 7 : 3, spacing = font == 4 ? 1 : 0;
    std::set<uint8_t> keys;
    size_t i = 2;
    while (i < block.size()) {
      uint8_t key = block[i++];
      std::vector<std::string> rows(7);
      int row = 0;
      for (; i < block.size() && block[i] == 0xFE; ++i) ++row;
      size_t width = 1;
      std::string cells;
      for (; i < block.size() && block[i] >= 0x7B; ++i) {
        cells.push_back(char(plain_cell(block[i] >= 0xB0 ? block[i] : uint8_t(block[i] + 0x35))));
        if (block[i] >= 0xB0) continue;
        ASSERT_LT(row, height);
        rows[size_t(row++)] = cells;
        width = std::max(width, cells.size());
        cells.clear();
      }
      // A blank is never looked up: the lone blank that ends font 4 draws
      // nothing.
      if (key == 0x20 || !keys.insert(key).second) continue;
      SCOPED_TRACE("font " + std::to_string(font) + ", glyph " + char(key));
      ASSERT_TRUE(cells.empty());
      ASSERT_GT(row, 0) << "a glyph with no cells";
      int used = int(width) + spacing;
      for (int r = 0; r < 25; ++r) f.show(r, 0, std::string(80, '.'));
      f.run("4 0,0," + std::to_string(font) + "," + char(key));
      for (int r = 0; r < height; ++r) {
        std::string expected = rows[size_t(r)];
        expected.resize(size_t(used), ' ');
        // A row of blanks is not written at all.
        if (expected.find_first_not_of(' ') == std::string::npos) expected = std::string(size_t(used), '.');
        EXPECT_EQ(f.text(r, 0, used + 1), expected + ".") << "row " << r;
      }
    }
  }
}

TEST(BigText, EmptySizeFieldRepeatsTheFontNumber) {
  BigTextFixture f;
  f.run("4 0,0,11,A");
  f.run("4 5,0,,A");  // size 4: double lines
  EXPECT_EQ(f.rows(5, 0, 3, 1), std::vector<std::string>{"╔═╗"});
  BigTextFixture g;
  g.run("4 5,0,,A");  // size 2 before any big letters: font 2, absent
  EXPECT_EQ(g.text(5, 0, 3), "   ");
  EXPECT_EQ(g.state().get(L::kTextSize), 2);
  EXPECT_EQ(g.var('B'), 5);
}

TEST(BigText, RelativeSizeCountsFromTheFontNumber) {
  BigTextFixture f;
  f.run("4 0,0,11,A");  // leaves font 4
  f.run("4 5,0,+9,A");  // 13: double horizontals
  EXPECT_EQ(f.rows(5, 0, 3, 1), std::vector<std::string>{"╒═╕"});
}

TEST(BigText, ShadowOnColourDisplay) {
  BigTextFixture f;
  f.state().set_variable_low('I', 0x1E);
  f.state().set_variable_low('J', 0x40);
  f.run("4 0,0,6,A");
  EXPECT_EQ(f.rows(0, 0, 4, 3), (std::vector<std::string>{"█▀█▄", "█▀█_", "▀_▀_"}));
  EXPECT_EQ(f.state().get(L::kShadowFlag), 1);
  EXPECT_EQ(f.state().get(L::kTextOnShadow), 0x4E);
  EXPECT_EQ(f.state().get(L::kShadowOnBackground), 0x14);
  EXPECT_EQ(f.attr(0, 0), 0x1E);  // letter
  EXPECT_EQ(f.attr(0, 1), 0x4E);  // letter over shadow
  EXPECT_EQ(f.attr(0, 3), 0x14);  // shadow under background
  EXPECT_EQ(f.attr(1, 3), 0x4E);  // whole shadow cell
  EXPECT_EQ(f.text(1, 3, 1), "\xFF");
}

TEST(BigText, NoShadowOnMonochrome) {
  BigTextFixture f;
  f.monochrome();
  f.state().set(L::kOutputSegment, TextFixture::kScreen);
  f.state().set_variable_low('I', 0x07);
  f.run("4 0,0,6,A");
  EXPECT_EQ(f.state().get(L::kShadowFlag), 0);
  EXPECT_EQ(f.rows(0, 0, 4, 3), (std::vector<std::string>{"█▀█ ", "█▀█ ", "▀ ▀ "}));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(f.attr(1, c), 0x07);
}

TEST(BigText, LongTextStaysInsideTheRowBuffer) {
  BigTextFixture f;
  // 30 glyphs 4 cells wide: 120 cells, more than a row holds.
  f.run("4 0,0,4,ABCDEFGHIJABCDEFGHIJABCDEFGHIJ");
  EXPECT_EQ(f.rows(0, 0, 8, 1), std::vector<std::string>{"╔═╗ ╔╗  "});
  EXPECT_EQ(f.var('E'), 79);  // 79 cells written
  // Rows of the buffer below the font's three are untouched.
  EXPECT_EQ(f.text(3, 0, 4), "    ");
}

TEST(BigText, LineStyleSubstitution) {
  EXPECT_EQ(interp::substitute_line_style(0xCC, 1), 0xC3);
  EXPECT_EQ(interp::substitute_line_style(0xCD, 2), 0xC4);
  EXPECT_EQ(interp::substitute_line_style(0xCD, 3), 0xCD);
  EXPECT_EQ(interp::substitute_line_style(0xBA, 0), 0xBA);
  EXPECT_EQ(interp::substitute_line_style(0x20, 1), 0x20);
  EXPECT_EQ(interp::substitute_line_style(0xDB, 3), 0xDB);
}

struct MarqueeCase {
  const char* name;
  std::string line;
  int row, column, width;
  std::vector<std::string> block;
  uint8_t c, current_width;
};

// The band at row 0 from column 5 (width 70 in 80 columns) to 75.
const MarqueeCase kMarqueeCases[] = {
    {"one letter", "2 0,,70,4,A", 0, 70, 10, {"..╔═╗ ....", "..╠═╣ ....", "..╩_╩ ....", ".........."}, 5, 70},
    {"two letters", "2 0,,70,4,AB", 0, 66, 14,
     {"..╔═╗ ╔╗  ....", "..╠═╣ ╠╩╗ ....", "..╩_╩ ╚═╝ ...."}, 5, 70},
    {"blank and quotes take two columns each", "2 0,,70,4,\"A B\"", 0, 64, 16,
     {"╔═╗   ╔╗    ....", "╠═╣   ╠╩╗   ....", "╩_╩   ╚═╝   ...."}, 5, 70},
    {"band width 0: one column", "2 0,10,0,4,AB", 0, 9, 3, {". .", ". .", ". ."}, 10, 0},
    {"the first letters leave the band at its origin", "2 0,2,4,4,ABC", 0, 1, 7,
     {".  ╔═ .", ".╗ ║  .", ".╝ ╚═ ."}, 2, 4},
    {"cut at the screen's right edge", "2 23,76,20,4,A", 23, 75, 5, {".╔═╗ ", ".╠═╣ "}, 76, 20},
    {"font 2 is absent", "2 0,,70,2,A", 0, 70, 10, {".........."}, 5, 70},
    {"digits unquoted go to the second size", "2 0,,70,4,1A", 0, 70, 6, {"..█▀█ "}, 5, 70},
    {"an unquoted 5 selects absent font 5", "2 0,,70,4,5A", 0, 70, 6, {"......"}, 5, 70},
};

TEST(Marquee, FinalScreens) {
  for (const MarqueeCase& c : kMarqueeCases) {
    SCOPED_TRACE(c.name);
    BigTextFixture f;
    for (int r = 0; r < 25; ++r) f.show(r, 0, std::string(80, '.'));
    f.run(c.line);
    EXPECT_EQ(f.rows(c.row, c.column, c.width, int(c.block.size())), c.block);
    EXPECT_EQ(f.var('C'), c.c);
    EXPECT_EQ(f.state().get(L::kCurrentWidth), c.current_width);
  }
}

TEST(Marquee, DefaultWidthIsTheWindowWidthLessOne) {
  BigTextFixture f;
  f.window(10, 2, 30, 10);
  f.run("2 1,,,4,A");
  EXPECT_EQ(f.state().get(L::kCurrentWidth), 29);
  EXPECT_EQ(f.var('C'), 0);
  // Entry column 10 + 29 = 39, the A's last column there.
  EXPECT_EQ(f.rows(3, 36, 4, 1), std::vector<std::string>{"╔═╗ "});
}

TEST(Marquee, ShadowCellsTakeTheShadowAttributes) {
  BigTextFixture f;
  f.state().set_variable_low('I', 0x1E);
  f.state().set_variable_low('J', 0x40);
  f.run("2 0,0,10,6,A");
  // A (4 columns with its shadow) ends at the entry column 10.
  EXPECT_EQ(f.rows(0, 7, 4, 1), std::vector<std::string>{"█▀█▄"});
  EXPECT_EQ(f.attr(0, 8), 0x4E);
  EXPECT_EQ(f.attr(0, 10), 0x14);
}

TEST(Marquee, MonochromeStepsOnTheDosClock) {
  BigTextFixture f;
  f.monochrome();
  platform::dos::Time time = platform::dos::get_time(*f.t.machine);
  uint16_t before = platform::Registers::make(time.second, time.hundredths);
  uint32_t start = f.t.machine->timer().ticks();
  f.run("2 0,0,20,4,AB");  // 4 + 4 columns: 8 frames
  uint32_t ticks = f.t.machine->timer().ticks() - start;
  EXPECT_GE(ticks, 8u);
  EXPECT_LE(ticks, 10u);
  EXPECT_NE(before, 0xFFFF);
  std::string band;
  for (int i = 13; i < 21; ++i) band.push_back(char(f.memory().read8(0xB000, TextFixture::cell(0, i))));
  EXPECT_EQ(platform::cp437_to_utf8(band), "╔═╗ ╔╗  ");
}

}  // namespace
}  // namespace interp_test
