// The font compiler: glyph records from drawn rows, shadows added from the
// shape, and its errors as FILE:LINE: message.

#include <gtest/gtest.h>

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
    {"unknown line", "font 1\nheight 3\nwidth 4\n", "f.font:3: expected \"font N\", \"height H\", \"shadow\", \"glyph C\" or a row \"|...\""},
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
  fontc::FontResult missing = fontc::compile_font_file("/nonexistent/font9.font");
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_EQ(missing.errors[0], "/nonexistent/font9.font: cannot read the font");
}

}  // namespace
