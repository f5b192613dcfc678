// The font compiler: glyph records from drawn rows, shadows added from the
// shape, and its errors as FILE:LINE: message.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "tools/fontc/font_compiler.h"

namespace {

struct BlockCase {
  const char* name;
  std::string source;
  std::vector<uint8_t> records;  // the block after its length word
};

const BlockCase kBlockCases[] = {
    {"double lines", "font 4\nheight 3\nglyph A\n|╔═╗\n|╠═╣\n|╩ ╩\n",
     {0x41, 0xC9, 0xCD, 0x86, 0xCC, 0xCD, 0x84, 0xCA, 0xFF, 0x95}},
    {"shadow added one column right and half a row down", "font 1\nheight 3\nshadow\nglyph A\n|█▀█\n|█▀█\n|▀ ▀\n",
     {0x41, 0xDB, 0xE3, 0xDB, 0xAD, 0xDB, 0xE3, 0xDB, 0xAF, 0xDF, 0xE4, 0xDF, 0xAF}},
    {"shadow codes drawn by hand", "font 1\nheight 3\nglyph A\n|█U█d\n|█U█S\n|▀S▀S\n",
     {0x41, 0xDB, 0xE3, 0xDB, 0xAD, 0xDB, 0xE3, 0xDB, 0xAF, 0xDF, 0xE4, 0xDF, 0xAF}},
    {"row skips and comments", "# a dot\nfont 3\nheight 7\nglyph .\n|\n|\n|▄\n", {0x2E, 0xFE, 0xFE, 0xA7}},
    {"trailing blanks dropped", "font 4\nheight 3\nglyph I\n|╦  \n|║\n|╩\n", {0x49, 0x96, 0x85, 0x95}},
    {"two glyphs", "font 4\nheight 3\nglyph I\n|║\nglyph 1\n|╗\n", {0x49, 0x85, 0x31, 0x86}},
    {"end byte with no cells, comments after it", "font 4\nheight 3\nglyph I\n|║\nend 20\n# done\n\n",
     {0x49, 0x85, 0x20}},
    {"end byte repeating a glyph's key", "font 3\nheight 7\nglyph z\n|\n|▄\nend 7a\n", {0x7A, 0xFE, 0xA7, 0x7A}},
    {"end byte 00", "font 4\nheight 3\nglyph I\n|║\nend 00\n", {0x49, 0x85, 0x00}},
};

TEST(Fontc, Blocks) {
  for (const BlockCase& c : kBlockCases) {
    SCOPED_TRACE(c.name);
    fontc::FontResult r = fontc::compile_font(c.source, "f.font");
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_GE(r.block.size(), 2u);
    EXPECT_EQ(size_t(r.block[0] | (r.block[1] << 8)), r.block.size());
    EXPECT_EQ(std::vector<uint8_t>(r.block.begin() + 2, r.block.end()), c.records);
  }
}

struct ErrorCase {
  const char* name;
  std::string source;
  std::string error;
};

const ErrorCase kErrorCases[] = {
    {"glyph before the height", "font 4\nglyph A\n|║\n", "f.font:2: \"font N\" and \"height H\" come before the first glyph"},
    {"row outside a glyph", "font 4\nheight 3\n|║\n", "f.font:3: a row outside a glyph"},
    {"unknown cell", "font 4\nheight 3\nglyph A\n|╔x╗\n", "f.font:4: \"x\" is not a glyph cell"},
    {"the cell that draws 09h", "font 4\nheight 3\nglyph A\n|├─\n",
     "f.font:4: \"├\" cannot be a glyph cell: its code draws character 09h"},
    {"too many rows", "font 4\nheight 3\nglyph A\n|║\n|║\n|║\n|║\n", "f.font:3: the glyph is 4 rows high, the font only 3"},
    {"empty row inside a glyph", "font 4\nheight 3\nglyph A\n|║\n|\n|║\n",
     "f.font:5: an empty row can only come before the glyph's first drawn row"},
    {"second glyph for a key", "font 4\nheight 3\nglyph A\n|║\nglyph A\n|║\n", "f.font:5: a second glyph for \"A\""},
    {"key out of range", "font 4\nheight 3\nglyph {\n", "f.font:3: a glyph's key is one character from \"!\" to \"z\""},
    {"bad font number", "font 9\nheight 3\n", "f.font:1: a font number is 1 to 5"},
    {"bad height", "font 1\nheight 8\n", "f.font:2: a font is 1 to 7 rows high"},
    {"unknown line", "font 1\nheight 3\nwidth 4\n",
     "f.font:3: expected \"font N\", \"height H\", \"shadow\", \"glyph C\", a row \"|...\" or \"end HH\""},
    {"glyph after the end byte", "font 4\nheight 3\nglyph I\n|║\nend 20\nglyph J\n|║\n",
     "f.font:6: the end byte closes the font: only comments can follow it"},
    {"row after the end byte", "font 4\nheight 3\nglyph I\nend 20\n|║\n",
     "f.font:5: the end byte closes the font: only comments can follow it"},
    {"second end byte", "font 4\nheight 3\nglyph I\n|║\nend 20\nend 21\n",
     "f.font:6: the end byte closes the font: only comments can follow it"},
    {"end byte that is a cell code", "font 4\nheight 3\nglyph I\n|║\nend 7B\n",
     "f.font:5: an end byte is two hex digits from 00 to 7A"},
    {"end byte not in hex", "font 4\nheight 3\nglyph I\n|║\nend 2G\n", "f.font:5: an end byte is two hex digits from 00 to 7A"},
    {"end byte of three digits", "font 4\nheight 3\nglyph I\n|║\nend 020\n",
     "f.font:5: an end byte is two hex digits from 00 to 7A"},
    {"end without its byte", "font 4\nheight 3\nglyph I\n|║\nend\n", "f.font:5: an end byte is two hex digits from 00 to 7A"},
    {"end byte alone", "font 4\nheight 3\nend 20\n", "f.font:3: the font has no glyphs"},
    {"no font line", "height 3\nglyph A\n|║\n", "f.font:3: the font has no \"font N\" line"},
    {"no glyphs", "font 1\nheight 3\n", "f.font:2: the font has no glyphs"},
    {"shadowed font with line characters", "font 1\nheight 3\nshadow\nglyph A\n|╔╗\n",
     "f.font:5: a shadowed font draws its glyphs with \"█\", \"▀\", \"▄\" and blanks"},
    {"shadow that needs a row more", "font 1\nheight 2\nshadow\nglyph A\n|█\n|█\n", "f.font:4: the glyph is 3 rows high, the font only 2"},
};

TEST(Fontc, Errors) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.name);
    fontc::FontResult r = fontc::compile_font(c.source, "f.font");
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors.front(), c.error);
    EXPECT_TRUE(r.block.empty());
  }
}

TEST(Fontc, RowEndingInTheFillerCannotBeEnded) {
  // A filler cell (FFh) has no row-end code; trailing blanks are dropped, so
  // only a row of blanks alone could end in one, and that is a row skip.
  fontc::FontResult r = fontc::compile_font("font 4\nheight 3\nglyph A\n| ║\n", "f.font");
  ASSERT_TRUE(r.errors.empty());
  EXPECT_EQ(std::vector<uint8_t>(r.block.begin() + 2, r.block.end()), (std::vector<uint8_t>{0x41, 0xFF, 0x85}));
}

TEST(Fontc, TheBoundFontsCompile) {
  for (int n : {1, 3, 4}) {
    std::string path = std::string(FONT_DIR) + "/font" + std::to_string(n) + ".font";
    fontc::FontResult r = fontc::compile_font_file(path);
    EXPECT_TRUE(r.errors.empty()) << path;
    EXPECT_EQ(r.number, n);
  }
}

TEST(Fontc, AFontThatCannotBeReadSaysWhy) {
  struct Case {
    std::string path, error;
  };
  const Case cases[] = {
      {"/nonexistent/font9.font", "/nonexistent/font9.font: cannot read the font: No such file or directory"},
      {FONT_DIR, std::string(FONT_DIR) + ": cannot read the font: Is a directory"},
  };
  for (const Case& c : cases) {
    fontc::FontResult r = fontc::compile_font_file(c.path);
    EXPECT_EQ(r.errors, std::vector<std::string>{c.error});
  }
}

TEST(Fontc, TheBoundBlocksEndWithTheirEndBytes) {
  // Fonts 3 and 4 close with a key that has no cells; font 1 ends in the
  // last cell of its last glyph.
  struct Case {
    int font;
    int end_byte;  // -1: none
  };
  for (Case c : {Case{1, -1}, Case{3, 0x7A}, Case{4, 0x20}}) {
    SCOPED_TRACE("font " + std::to_string(c.font));
    fontc::FontResult r = fontc::compile_font_file(std::string(FONT_DIR) + "/font" + std::to_string(c.font) + ".font");
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_GE(r.block.size(), 4u);
    EXPECT_EQ(size_t(r.block[0] | (r.block[1] << 8)), r.block.size());
    if (c.end_byte < 0) {
      EXPECT_GE(r.block.back(), 0x7B);
    } else {
      EXPECT_EQ(r.block.back(), c.end_byte);
      EXPECT_GE(r.block[r.block.size() - 2], 0x7B);  // the last glyph's last cell before it
    }
  }
}

// A glyph record read back from a block: its key, its bytes (key included),
// its row skips, its cells by screen row and the rows its letter cells
// stand on.
struct Record {
  uint8_t key = 0;
  std::vector<uint8_t> bytes;
  int skips = 0;
  int width = 1;  // the largest cell count of a row that ends with a row-end code
  std::vector<std::vector<uint8_t>> rows;  // cell characters, from screen row 0
  int first_letter_row = -1, last_letter_row = -1;
};

// Cells that show part of the letter itself, not only its shadow.
bool letter_cell(uint8_t c) { return c == 0xDB || c == 0xDC || c == 0xDF || c == 0xE1 || c == 0xE3; }

std::vector<Record> records_of(const std::vector<uint8_t>& block) {
  std::vector<Record> out;
  size_t i = 2;
  while (i < block.size()) {
    Record r;
    r.key = block[i];
    r.bytes.push_back(block[i++]);
    while (i < block.size() && block[i] == 0xFE) {
      ++r.skips;
      r.bytes.push_back(block[i++]);
    }
    int row = r.skips, cells = 0;
    for (; i < block.size() && block[i] >= 0x7B; ++i) {
      uint8_t b = block[i];
      r.bytes.push_back(b);
      uint8_t c = b >= 0xB0 ? b : uint8_t(b + 0x35);
      ++cells;
      r.rows.resize(size_t(row) + 1);
      r.rows[size_t(row)].push_back(c);
      if (letter_cell(c)) {
        if (r.first_letter_row < 0) r.first_letter_row = row;
        r.last_letter_row = row;
      }
      if (b < 0xB0) {
        r.width = std::max(r.width, cells);
        cells = 0;
        ++row;
      }
    }
    out.push_back(r);
  }
  return out;
}

TEST(Fontc, TheTallFontHasSmallLetters) {
  fontc::FontResult r = fontc::compile_font_file(std::string(FONT_DIR) + "/font3.font");
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  std::vector<Record> records = records_of(r.block);
  std::string keys;
  for (const Record& g : records) keys.push_back(char(g.key));
  // The glyphs, then the lone "z" that ends the block.
  EXPECT_EQ(keys, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-:z");
  ASSERT_EQ(records.back().bytes, std::vector<uint8_t>{0x7A});
  records.pop_back();

  const std::vector<uint8_t> g_bytes = {0x67, 0xFE, 0xDC, 0xDC, 0xDC, 0xDC, 0xA7, 0xDB, 0xDB, 0xE3, 0xDB, 0xDB,
                                        0xAF, 0xDB, 0xDB, 0xE4, 0xDB, 0xDB, 0xAF, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB,
                                        0xAF, 0xFF, 0xE1, 0xE1, 0xDB, 0xDB, 0xAF, 0xFF, 0xDF, 0xE3, 0xE3, 0xE3, 0xAF};
  for (const Record& g : records) {
    SCOPED_TRACE(std::string("glyph ") + char(g.key));
    EXPECT_GE(g.width, 3);
    EXPECT_LE(g.width, 8);
    if (g.key == 'g') {
      EXPECT_EQ(g.bytes, g_bytes);
    }
    bool small = g.key >= 'a' && g.key <= 'z';
    bool ascender = small && std::string_view("bdfhkl").find(char(g.key)) != std::string_view::npos;
    bool descender = small && std::string_view("gjpqy").find(char(g.key)) != std::string_view::npos;
    if (!small && g.key != '.' && g.key != '-' && g.key != ':') {
      // Capitals and digits: letter from row 0 to row 4, the shadow below.
      EXPECT_EQ(g.skips, 0);
      EXPECT_EQ(g.first_letter_row, 0);
      EXPECT_EQ(g.last_letter_row, 4);
      continue;
    }
    if (!small) continue;
    // Every small letter starts a row down; the skip after "z" is also what
    // a lookup of character FEh lands on.
    EXPECT_EQ(g.skips, 1);
    EXPECT_EQ(g.first_letter_row, 1);
    EXPECT_EQ(g.last_letter_row, descender ? 6 : 4);
    // The x-height starts in the lower half of row 1; an ascender also takes
    // its upper half, which keeps "b" apart from "o" and "h" from "n". The
    // dots of "i" and "j" and the stem of "t" reach there too.
    ASSERT_GE(g.rows.size(), 2u);
    bool top_half = std::any_of(g.rows[1].begin(), g.rows[1].end(),
                                [](uint8_t c) { return c == 0xDB || c == 0xDF || c == 0xE3; });
    if (std::string_view("ijt").find(char(g.key)) == std::string_view::npos) {
      EXPECT_EQ(top_half, ascender);
    }
  }
}

}  // namespace
