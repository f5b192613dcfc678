// The box command "5": framed boxes in each style and variant, shadows,
// merging, paints, fills, the exploding box and the sizes that carry over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/core/layout.h"
#include "interp/modules/box.h"
#include "platform/cp437.h"
#include "text_fixture.h"

namespace interp_test {
namespace {

namespace L = interp::layout;

class BoxFixture : public TextFixture {
 public:
  explicit BoxFixture(const char* program = "chooser1") : TextFixture(program) {
    // A dotted screen shows which cells a box leaves alone.
    for (int r = 0; r < 25; ++r) show(r, 0, std::string(80, '.'), 0x71);
    state().set_variable_low('I', 0x1E);
    state().set_variable_low('J', 0x40);
  }
  void mono() {
    state().set(L::kDisplaySegment, 0xB000);
    state().set(L::kOutputSegment, 0xB000);
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        memory().write8(0xB000, cell(r, c), '.');
        memory().write8(0xB000, uint16_t(cell(r, c) + 1), 0x71);
      }
    }
  }
  uint16_t seg() { return state().get(L::kOutputSegment); }
  // The screen rows first..first+count-1, columns from `column` on, as UTF-8.
  std::vector<std::string> block(int first, int count, int column, int width) {
    std::vector<std::string> out;
    for (int r = first; r < first + count; ++r) {
      std::string line;
      for (int c = column; c < column + width; ++c) {
        platform::append_utf8(line, platform::cp437_to_unicode(memory().read8(seg(), cell(r, c))));
      }
      out.push_back(line);
    }
    return out;
  }
  // The attributes of a row as hex pairs.
  std::string attrs(int row, int column, int width) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string s;
    for (int c = column; c < column + width; ++c) {
      uint8_t a = memory().read8(seg(), uint16_t(cell(row, c) + 1));
      s.push_back(kHex[a >> 4]);
      s.push_back(kHex[a & 15]);
    }
    return s;
  }
  std::vector<uint8_t> page() {
    std::vector<uint8_t> bytes(4000);
    for (uint16_t i = 0; i < 4000; ++i) bytes[i] = memory().read8(seg(), i);
    return bytes;
  }
  // The screen cells under a block drawn in a test: as many rows, and each
  // row as many cells wide as the block's row has characters.
  std::vector<std::string> like(int row, int column, const std::vector<std::string>& expected) {
    std::vector<std::string> out;
    for (size_t i = 0; i < expected.size(); ++i) {
      int cells = 0;
      for (unsigned char ch : expected[i]) cells += (ch & 0xC0) != 0x80;
      out.push_back(block(row + int(i), 1, column, cells)[0]);
    }
    return out;
  }
  // A line as the run loop runs it: output_mode and paint_only cleared.
  void line(const std::string& text) {
    state().set(L::kOutputMode, 0);
    state().set(L::kPaintOnly, 0);
    run(text);
  }
  uint8_t b(platform::Field<uint8_t> field) { return state().get(field); }
};

using Block = std::vector<std::string>;

TEST(Box, VariantsAndStyles) {
  struct Case {
    const char* line;
    int row, column;  // the top-left cell of the block shown
    Block expected;
  };
  const Case cases[] = {
      {"5A2,3,6,4,1", 1, 2, {"........", ".┌────┐.", ".│    │.", ".│    │.", ".└────┘.", "........"}},
      {"5A2,3,6,3,2", 1, 2, {"........", ".╔════╗.", ".║    ║.", ".╚════╝.", "........"}},
      {"5A2,3,4,2,0", 1, 2, {"......", ".    .", ".    .", "......"}},
      {"5A2,3,4,3,3", 1, 2, {"......", ".░░░░.", ".░░░░.", ".░░░░.", "......"}},
      {"5A2,3,5,1,2", 1, 2, {".......", ".╔═══╗.", "......."}},   // 1 high: the top row alone
      {"5A2,3,5,2,1", 1, 2, {".......", ".┌───┐.", ".└───┘.", "......."}},
      {"5A2,3,1,3,1", 1, 2, {"...", ".┐.", ".│.", ".┘.", "..."}},  // 1 wide: the last characters
      {"5A2,3,2,3,2", 1, 2, {"....", ".╔╗.", ".║║.", ".╚╝.", "...."}},
      {"5B2,3,3,1,1", 1, 2, {".......", ".┌───┐.", ".│   │.", ".└───┘.", "......."}},  // the fields give the inside
      {"5A2,3,4,2", 1, 2, {"......", ".┌──┐.", ".└──┘.", "......"}},  // no style field: style 1
      {"5a2,3,4,2,2", 1, 2, {"......", ".╔══╗.", ".╚══╝.", "......"}},  // other letters draw as A
      {"5Q2,3,4,2,+1", 1, 2, {"......", ".░░░░.", ".░░░░.", "......"}},  // relative to box_style 2
      {"5A2,3,4,2,7", 1, 2, {"......", ".░░░░▄.", ".░░░░█.", "..▀▀▀▀."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    BoxFixture f;
    f.run(c.line);
    EXPECT_EQ(f.like(c.row, c.column, c.expected), c.expected);
    EXPECT_EQ(f.attr(2, 3), 0x1E);  // frame cells take TextColour
  }
}

TEST(Box, ALineWithNothingAfterItsLetterUsesEveryDefault) {
  BoxFixture f;
  f.line("5");
  EXPECT_EQ(f.read_offset(), 1);  // nothing past the NUL was read
  // Row B (8), centred, current_width 20 by current_height 5, style 1.
  EXPECT_EQ(f.like(8, 30, {"┌──────────────────┐", "│                  │"}),
            (Block{"┌──────────────────┐", "│                  │"}));
  EXPECT_EQ(f.var('C'), 30);
}

TEST(Box, WhatEachLineLeaves) {
  struct Step {
    const char* line;
    uint8_t b, c, width, height, style, shadow, row, d, e;
  };
  const Step steps[] = {
      {"5A2,3,6,4,5", 2, 3, 6, 4, 1, 4, 2, 5, 9},
      {"5F10,0,5,3,xy", 10, 0, 5, 4, 1, 4, 13, 12, 5},  // a fill keeps height, style and shadow
      {"5A10,,,,", 10, 37, 5, 4, 1, 0, 10, 13, 42},     // empty sizes carry over, style 1
      {"5B12,0,,,6", 12, 0, 7, 6, 2, 4, 12, 17, 7},    // B adds 2 to both
      {"5B12,0,,,6", 12, 0, 9, 8, 2, 4, 12, 19, 9},    // and again
      {"5C1,1,3,2,4", 1, 1, 3, 2, 0, 0, 1, 2, 4},      // a paint: style and shadow 0
      {"5E5,10,10,4,+2", 5, 10, 10, 4, 2, 0, 5, 8, 20},  // relative to the paint's style 0
  };
  BoxFixture f;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    f.line(s.line);
    EXPECT_EQ(f.var('B'), s.b);
    EXPECT_EQ(f.var('C'), s.c);
    EXPECT_EQ(f.b(L::kCurrentWidth), s.width);
    EXPECT_EQ(f.b(L::kCurrentHeight), s.height);
    EXPECT_EQ(f.b(L::kBoxStyle), s.style);
    EXPECT_EQ(f.b(L::kShadowFlag), s.shadow);
    EXPECT_EQ(f.b(L::kOutputRow), s.row);
    EXPECT_EQ(f.var('D'), s.d);
    EXPECT_EQ(f.var('E'), s.e);
    EXPECT_EQ(f.state().get(L::kBoxHeight), 0);
    EXPECT_EQ(f.b(L::kMergeFlag), 0);
  }
  EXPECT_EQ(f.b(L::kPaintRule), 4);
}

TEST(Box, Shadows) {
  struct Case {
    const char* name;
    bool mono;
    uint8_t left, top, width, height;  // the CurrentWindow
    const char* line;
    int row, column;
    Block expected;
  };
  const Case cases[] = {
      {"whole screen", false, 0, 0, 80, 25, "5A2,3,6,3,5", 1, 2,
       {".........", ".┌────┐▄.", ".│    │█.", ".└────┘█.", "..▀▀▀▀▀▀.", "........."}},
      {"monochrome alike", true, 0, 0, 80, 25, "5A2,3,6,3,5", 1, 2,
       {".........", ".┌────┐▄.", ".│    │█.", ".└────┘█.", "..▀▀▀▀▀▀.", "........."}},
      {"centred in a window", false, 10, 5, 40, 15, "5A1,,10,2,6", 5, 24,
       {".............", ".╔════════╗▄.", ".╚════════╝█.", "..▀▀▀▀▀▀▀▀▀▀.", "............."}},
      {"bottom on the window's last row", false, 0, 0, 80, 25, "5A22,3,6,3,5", 21, 2,
       {".........", ".┌────┐..", ".│    │..", ".└────┘.."}},
      {"as wide as the window", false, 10, 5, 20, 10, "5A1,0,20,2,5", 6, 9,
       {".┌──────────────────┐.", ".└──────────────────┘.", "......................"}},
      {"kept inside the window", false, 10, 5, 20, 10, "5A1,14,6,2,5", 6, 23,
       {".┌────┐..", ".└────┘..", "..▀▀▀▀▀..", "........."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxFixture f;
    if (c.mono) f.mono();
    f.window(c.left, c.top, c.width, c.height);
    f.line(c.line);
    EXPECT_EQ(f.like(c.row, c.column, c.expected), c.expected);
  }
  // The row below keeps its background and takes AccentColour's as its
  // foreground; the column is that colour on black.
  BoxFixture f;
  f.line("5A2,3,6,3,5");
  EXPECT_EQ(f.attrs(2, 8, 2), "1E74");
  EXPECT_EQ(f.attrs(3, 8, 3), "1E0471");
  EXPECT_EQ(f.attrs(5, 3, 8), "7174747474747471");
}

TEST(Box, CrossingBoxesMerge) {
  const Block single = {
      ".................", "......┌────────┐.", "......│        │.", ".┌────┼───┐    │.", ".│....│   │    │.",
      ".│....└───┼────┘.", ".│........│......", ".└────────┘......", ".................",
  };
  const Block over_double = {
      ".................", "......╔════════╗.", "......║        ║.", ".┌────╫───┐    ║.", ".│....║   │    ║.",
      ".│....╚═══╪════╝.", ".│........│......", ".└────────┘......", ".................",
  };
  struct Case {
    const char* first;
    const char* second;
    const Block& expected;
  };
  const Case cases[] = {
      {"5A2,10,10,5,1", "5D4,5,10,5,1", single},
      {"5A2,10,10,5,1", "5A4,5,10,5,9", single},  // the merge bit of the style
      {"5A2,10,10,5,2", "5D4,5,10,5,1", over_double},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    BoxFixture f;
    f.line(c.first);
    f.line(c.second);
    EXPECT_EQ(f.like(1, 4, c.expected), c.expected);
    EXPECT_EQ(f.attr(4, 5), 0x71);   // merged cells keep their attributes
    EXPECT_EQ(f.attr(4, 10), 0x1E);
    EXPECT_EQ(f.b(L::kMergeFlag), 0);
  }
  // A merged box of style 0 changes nothing but its shadow.
  BoxFixture f;
  f.line("5A2,10,10,5,1");
  f.line("5D2,10,10,5,4");
  EXPECT_EQ(f.like(1, 9, {"............", ".┌────────┐▄"}), (Block{"............", ".┌────────┐▄"}));
  f.line("5A2,10,10,5,8");
  f.line("5A2,10,10,5,11");
  EXPECT_EQ(f.like(1, 9, {"............", ".┌────────┐▄"}), (Block{"............", ".┌────────┐▄"}));
}

TEST(Box, PaintRules) {
  struct Case {
    uint8_t rule;
    const char* attrs;  // row 3 from column 10, "  ab C1 !"
  };
  const Case cases[] = {
      {0, "4F4F4F4F4F4F4F4F4F"}, {1, "71714F717171717171"}, {2, "71714F4F7171717171"},
      {3, "71717171714F717171"}, {4, "71714F4F7171717171"}, {5, "7171717171714F7171"},
      {6, "71714F4F714F4F714F"}, {7, "717171717171717171"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.rule));
    BoxFixture f;
    f.state().set_variable_low('I', 0x4F);
    f.show(3, 10, "  ab C1 !", 0x71);
    f.show(4, 10, "  ab C1 !", 0x71);
    f.line("5C3,10,9,2," + std::to_string(c.rule));
    EXPECT_EQ(f.block(3, 2, 10, 9), (Block{"  ab C1 !", "  ab C1 !"}));  // characters stay
    EXPECT_EQ(f.attrs(3, 10, 9), c.attrs);
    EXPECT_EQ(f.attrs(4, 10, 9), c.attrs);
    EXPECT_EQ(f.b(L::kPaintRule), c.rule);
    EXPECT_EQ(f.b(L::kPaintOnly), 1);
  }
  // An empty rule field is rule 0; a shadow asked for before is not drawn.
  BoxFixture f;
  f.line("5A2,3,6,3,5");
  f.line("5C3,10,9,2,3");
  f.line("5C3,10,9,2");
  EXPECT_EQ(f.b(L::kPaintRule), 0);
  EXPECT_EQ(f.like(2, 18, {"..", ".."}), (Block{"..", ".."}));
}

TEST(Box, FillsRepeatTheirText) {
  struct Case {
    const char* line;
    Block expected;  // from row 2, column 3
  };
  const Case cases[] = {
      {"5F2,3,10,2,ABCDEFG", {"ABCDEFGABC", "DEFGABCDEF", ".........."}},
      {"5F2,3,10,1,\"a,b\"rest", {"a,ba,ba,ba"}},  // a quoted text ends at its quote
      {"5F2,3,7,1,x, y", {"x, yx, "}},             // commas belong to the text
      {"5F2,3,8,1,'it's", {"itititit"}},
      {"5F2,3,5,1,\"open", {"openo"}},              // no closing quote: to the end of the line
      {"5F2,3,4,1,", {"    "}},                      // an empty text fills with blanks
      {"5F2,3,4,1,  q", {"  q ", "...."}},
      {"5F2,3,6,1,50~", {"50%50%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    BoxFixture f;
    f.line(c.line);
    EXPECT_EQ(f.like(2, 3, c.expected), c.expected);
    EXPECT_EQ(f.attr(2, 3), 0x1E);
    EXPECT_EQ(f.var('B'), 2);
  }
  BoxFixture f;
  f.line("5F2,3,10,2,ABCDEFG");
  EXPECT_EQ(f.b(L::kOutputRow), 4);  // the row below the fill
  EXPECT_EQ(f.b(L::kCurrentHeight), 5);
}

TEST(Box, ScaleToStep) {
  struct Case {
    uint16_t size, step, target;
    uint8_t expected;
  };
  const Case cases[] = {{10, 2, 78, 2}, {10, 40, 78, 5}, {10, 78, 78, 10}, {3, 5, 5, 3}, {1, 3, 5, 2}};
  for (const Case& c : cases) EXPECT_EQ(interp::scale_to_step(c.size, c.step, c.target), c.expected);
}

TEST(Box, AnExplodingBoxEndsAsThePlainBox) {
  struct Case {
    const char* fields;
    bool mono;
    uint8_t left, top, width, height;
  };
  const Case cases[] = {
      {"1,1,78,10,6", false, 0, 0, 80, 25},
      {"1,1,78,10,6", true, 0, 0, 80, 25},
      {"3,,9,5,5", false, 0, 0, 80, 25},
      {"2,4,5,3,2", false, 0, 0, 80, 25},
      {"2,4,2,2,5", false, 0, 0, 80, 25},
      {"2,4,3,7,7", false, 0, 0, 80, 25},
      {"20,4,12,5,6", false, 0, 0, 80, 25},  // bottom on the last row: no shadow
      {"1,2,20,6,6", false, 5, 3, 30, 12},
      {",,,,6", false, 5, 3, 30, 12},        // the window's own size, centred
      {"1,0,20,2,5", false, 10, 5, 20, 10},  // as wide as the window, 2 high
      {"2,4,1,3,5", false, 0, 0, 80, 25},    // too narrow to explode
      {"2,4,6,1,5", false, 0, 0, 80, 25},    // too low to explode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    BoxFixture exploding, plain;
    for (BoxFixture* f : {&exploding, &plain}) {
      if (c.mono) f->mono();
      f->window(c.left, c.top, c.width, c.height);
      f->state().set(L::kCurrentWidth, c.width);
      f->state().set(L::kCurrentHeight, c.height);
    }
    exploding.line(std::string("5E") + c.fields);
    plain.line(std::string("5A") + c.fields);
    EXPECT_EQ(exploding.page(), plain.page());
    for (platform::Field<uint8_t> at :
         {L::kCurrentWidth, L::kCurrentHeight, L::kBoxStyle, L::kShadowFlag, L::kOutputRow}) {
      EXPECT_EQ(exploding.b(at), plain.b(at)) << at.offset;
    }
    for (uint8_t v : {'B', 'C', 'D', 'E'}) EXPECT_EQ(exploding.var(v), plain.var(v)) << v;
  }
}

TEST(Box, OnAColourDisplayEachFrameWaitsForARetrace) {
  // 39 frames for a box 78 wide, each followed by a wait for a retrace. A
  // frame drawn while the retrace that ended the last wait is still in
  // progress does not wait, so the display shows somewhat fewer frames than
  // the box has; on a monochrome display no wait at all.
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    BoxFixture f;
    if (mono) f.mono();
    uint64_t before = uint64_t(f.t.host.now() / platform::VideoBios::kFrameMicros);
    f.line("5E1,1,78,10,6");
    uint64_t frames = uint64_t(f.t.host.now() / platform::VideoBios::kFrameMicros) - before;
    if (mono) {
      EXPECT_EQ(frames, 0u);
    } else {
      EXPECT_GE(frames, 20u);
      EXPECT_LE(frames, 39u);
    }
  }
}

TEST(Box, SizesWithoutCellsDrawNothing) {
  struct Case {
    const char* line;
    uint8_t width, height;  // current_width and current_height after it
  };
  const Case cases[] = {
      {"5A2,3,0,3,1", 0, 3},   {"5A2,3,4,0,5", 4, 0}, {"5B2,3,254,1,5", 0, 3},
      {"5E2,3,0,0,5", 0, 0},   {"5F2,3,0,2,x", 0, 5}, {"5F2,3,4,0,x", 4, 5},
      {"5C2,3,4,0,0", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    BoxFixture f;
    std::vector<uint8_t> before = f.page();
    f.line(c.line);
    EXPECT_EQ(f.page(), before);
    EXPECT_EQ(f.b(L::kCurrentWidth), c.width);
    EXPECT_EQ(f.b(L::kCurrentHeight), c.height);
    EXPECT_EQ(f.var('D'), 8);  // no row was written
  }
}

TEST(Box, RowsLieInTheCurrentWindowAndAreCutAtItsEdges) {
  BoxFixture f;
  f.window(10, 5, 20, 10);
  f.line("5A2,15,10,3,1");  // past the right edge
  f.line("5A8,1,6,4,2");    // past the bottom
  const Block right = {".......", ".┌────.", ".│    .", ".└────.", "......."};
  EXPECT_EQ(f.like(6, 24, right), right);
  const Block bottom = {"........", ".╔════╗.", ".║    ║.", "........", "........"};
  EXPECT_EQ(f.like(12, 10, bottom), bottom);
  EXPECT_EQ(f.var('D'), 9);  // the last row written
}

TEST(Box, TheInformationProgramHasNoBoxes) {
  BoxFixture f("diskinfo");
  std::vector<uint8_t> before = f.page();
  f.line("5A2,3,6,4,5");
  EXPECT_EQ(f.page(), before);
}

TEST(Box, ATallBoxDoesNotWrapToTheTop) {
  BoxFixture f;
  f.line("5A20,3,4,300,1");
  EXPECT_EQ(f.like(19, 2, {"......", ".┌──┐.", ".│  │.", ".│  │.", ".│  │.", ".│  │."}),
            (Block{"......", ".┌──┐.", ".│  │.", ".│  │.", ".│  │.", ".│  │."}));
  EXPECT_EQ(f.like(0, 2, {"......"}), (Block{"......"}));
  EXPECT_EQ(f.b(L::kCurrentHeight), 300 & 0xFF);
}

}  // namespace
}  // namespace interp_test
