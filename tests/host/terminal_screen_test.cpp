#include "host/terminal_screen.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/cp437.h"
#include "vt_model.h"

namespace host {
namespace {

using testing_support::VtModel;

constexpr int kRows = 25, kColumns = 80;

void put(Frame& f, int row, int column, uint8_t ch, uint8_t attr) {
  f.cells[size_t(row * kColumns + column)] = uint16_t(ch | (attr << 8));
}

void text(Frame& f, int row, int column, const std::string& s, uint8_t attr, int width) {
  for (int i = 0; i < width && column + i < kColumns; ++i)
    put(f, row, column + i, i < int(s.size()) ? uint8_t(s[size_t(i)]) : ' ', attr);
}

// Lines of a chapter, each unlike its neighbours.
std::string line_of_text(int n) {
  static const char* const kWords[] = {"rose", "soil", "water", "the", "garden", "in", "spring",
                                       "seeds", "of", "light", "and", "shade", "grow", "slowly"};
  std::string s = " ";
  for (unsigned i = 0, h = unsigned(n) * 2654435761u; s.size() < 60; ++i, h = h * 1103515245u + 12345u)
    s += std::string(kWords[(h >> 16) % 14]) + " ";
  return s;
}

// A reading view: title, a framed page of 22 text lines from `top`, the
// position in the frame's top line and scroll marks.
Frame chapter_view(int top) {
  Frame f;
  text(f, 0, 0, " A Book of Gardens", 0x1F, 80);
  put(f, 1, 0, 0xC9, 0x17);
  put(f, 24, 0, 0xC8, 0x17);
  for (int c = 1; c < 79; ++c) put(f, 1, c, 0xCD, 0x17), put(f, 24, c, 0xCD, 0x17);
  put(f, 1, 79, 0xBB, 0x17);
  put(f, 24, 79, 0xBC, 0x17);
  text(f, 1, 3, " Line " + std::to_string(top + 1) + " ", 0x1E, 10);
  for (int r = 0; r < 22; ++r) {
    put(f, r + 2, 0, 0xBA, 0x17);
    put(f, r + 2, 79, 0xBA, 0x17);
    text(f, r + 2, 1, line_of_text(top + r), 0x17, 78);
    put(f, r + 2, 22, '#', (top + r) % 3 == 0 ? 0x1E : 0x17);
  }
  if (top > 0) put(f, 1, 76, 0x18, 0x1E);
  put(f, 24, 76, 0x19, 0x1E);
  f.cursor = CursorShape::hidden;
  return f;
}

std::string glyph(uint8_t ch) {
  std::string s;
  platform::append_utf8(s, platform::cp437_to_unicode(ch));
  return s;
}

// Every visible cell of the model shows the frame's character in its style.
::testing::AssertionResult shows(const VtModel& vt, const Frame& f, int colours, int rows = kRows,
                                 int columns = kColumns) {
  if (!vt.unknown().empty()) return ::testing::AssertionFailure() << "unknown output " << vt.unknown()[0];
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      uint16_t cell = f.cells[size_t(r * kColumns + c)];
      CellStyle want = f.mono ? mono_style(uint8_t(cell >> 8)) : colour_style(uint8_t(cell >> 8), colours);
      std::string g = glyph(uint8_t(cell));
      if (want.hidden) want = CellStyle{}, g = " ";
      const VtModel::Cell& got = vt.at(r, c);
      // A blank shows only its background (and an underline or reverse).
      bool blank_alike = g == " " && got.glyph == " " &&
                         got.style.background == want.background &&
                         got.style.reverse == want.reverse && got.style.underline == want.underline;
      if (!blank_alike && (got.glyph != g || !(got.style == want))) {
        return ::testing::AssertionFailure() << "cell " << r << "," << c << " shows '" << got.glyph
                                             << "' fg " << int(got.style.foreground) << " bg "
                                             << int(got.style.background) << ", wants '" << g
                                             << "' fg " << int(want.foreground) << " bg "
                                             << int(want.background);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// What the terminal database says of xterm.
TerminalTraits xterm_like() {
  TerminalTraits t;
  t.colours = 16;
  t.scroll_region = t.scroll_by_count = true;
  t.erase_in_pen = t.erase_characters = t.erase_to_line_end = t.repeat = true;
  t.cursor_style = true;
  return t;
}

TEST(TerminalStyle, ColourAttributes) {
  struct Case {
    uint8_t attribute;
    int colours;
    CellStyle want;
  };
  const Case cases[] = {
      {0x07, 16, {7, 0}},                            // grey on black
      {0x1F, 16, {15, 4}},                           // white on blue
      {0x4E, 16, {11, 1}},                           // yellow on red
      {0x30, 16, {0, 6}},                            // black on cyan
      {0x6A, 16, {10, 3}},                           // light green on brown
      {0x9C, 16, {9, 4, false, true}},               // blinking light red on blue
      {0x1F, 8, {7, 4, true}},                       // eight colours: bright as bold
      {0x08, 8, {0, 0, true}},                       // dark grey
      {0x71, 8, {4, 7}},                             // blue on grey
      {0x1F, 0, {-1, -1, true}},                     // no colours: bright is bold
      {0x70, 0, {-1, -1, false, false, false, true}},  // a grey bar is reverse
      {0x30, 0, {-1, -1, false, false, false, true}},  // so is a cyan one
      {0x17, 0, {}},                                 // dark blue is no background
      {0x37, 0, {}},                                 // nor is grey text on cyan
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colour_style(c.attribute, c.colours), c.want)
        << "attribute " << std::hex << int(c.attribute) << " colours " << std::dec << c.colours;
  }
}

TEST(TerminalStyle, MonochromeAttributes) {
  CellStyle normal, bright, reverse, underline, blink, hidden;
  bright.bold = true;
  reverse.reverse = true;
  underline.underline = true;
  blink.blink = true;
  hidden.hidden = true;
  CellStyle bright_underline = underline;
  bright_underline.bold = true;
  struct Case {
    uint8_t attribute;
    CellStyle want;
  };
  const Case cases[] = {
      {0x07, normal}, {0x0F, bright},    {0x70, reverse}, {0x01, underline},
      {0x09, bright_underline},          {0x87, blink},   {0x00, hidden},
      {0x08, hidden}, {0x80, hidden},    {0x02, normal},  {0x17, normal},
  };
  for (const Case& c : cases) EXPECT_EQ(mono_style(c.attribute), c.want) << std::hex << int(c.attribute);
}

TEST(TerminalStyle, CursorShapes) {
  struct Case {
    uint16_t shape;
    CursorShape want;
  };
  const Case cases[] = {
      {0x0607, CursorShape::underline}, {0x0B0C, CursorShape::underline},
      {0x0007, CursorShape::block},     {0x000C, CursorShape::block},
      {0x0407, CursorShape::block},     {0x2607, CursorShape::hidden},
      {0x2000, CursorShape::hidden},    {0x0706, CursorShape::hidden},
  };
  for (const Case& c : cases) EXPECT_EQ(cursor_shape_for(c.shape), c.want) << std::hex << c.shape;
}

TEST(TerminalScreen, TheFirstUpdateDrawsTheWholeFrameAndAnUnchangedOneNothing) {
  TerminalScreen screen({});
  VtModel vt(kRows, kColumns);
  Frame f = chapter_view(0);
  vt.write(screen.update(f));
  EXPECT_TRUE(shows(vt, f, 8));
  EXPECT_EQ(vt.row_text(0).substr(0, 18), " A Book of Gardens");
  EXPECT_EQ(vt.row_text(2).substr(0, 4), "║ ");
  EXPECT_EQ(vt.row_text(2).substr(4, 20), line_of_text(0).substr(1, 20));
  EXPECT_EQ(screen.update(f), "");
}

TEST(TerminalScreen, RowsThatMovedAreScrolledByTheTerminal) {
  struct Case {
    int from, to;
    const char* region;  // the scroll region set for rows 2-23
    const char* motion;  // index at the bottom or reverse index at the top
  };
  const Case cases[] = {
      {0, 1, "\x1b[3;24r", "\x1b[24H\n"},
      {5, 4, "\x1b[3;24r", "\x1b[3H\x1bM"},
      {0, 3, "\x1b[3;24r", "\x1b[24H\n\n\n"},
  };
  for (const Case& c : cases) {
    TerminalScreen screen({});
    VtModel vt(kRows, kColumns);
    vt.write(screen.update(chapter_view(c.from)));
    Frame next = chapter_view(c.to);
    std::string bytes = screen.update(next);
    vt.write(bytes);
    EXPECT_TRUE(shows(vt, next, 8)) << c.from << " to " << c.to;
    EXPECT_NE(bytes.find(std::string(c.region) + c.motion), std::string::npos)
        << c.from << " to " << c.to << ": " << testing::PrintToString(bytes);
  }
}

TEST(TerminalScreen, EditsShiftsAndCursorMovesKeepTheTerminalInStep) {
  struct Case {
    int rows, columns, colours;
    bool scroll_region, bce;
    bool by_count = false, erases = false, repeat = false;
  };
  const Case cases[] = {{25, 80, 8, true, false},
                        {25, 80, 16, false, true},
                        {30, 100, 16, true, true},
                        {25, 80, 16, true, true, true, true, true},
                        {25, 80, 8, true, false, true, true, false},
                        {30, 100, 16, true, true, true, true, true}};
  for (const Case& c : cases) {
    std::mt19937 random(1994);
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    TerminalTraits traits;
    traits.colours = c.colours;
    traits.scroll_region = c.scroll_region;
    traits.erase_in_pen = c.bce;
    traits.scroll_by_count = c.by_count;
    traits.erase_characters = traits.erase_to_line_end = c.erases;
    traits.repeat = c.repeat;
    traits.cursor_style = true;
    TerminalScreen screen(traits);
    screen.resize(c.rows, c.columns);
    VtModel vt(c.rows, c.columns, c.bce);
    Frame f = chapter_view(0);
    int scrolls = 0;
    for (int step = 0; step < 300; ++step) {
      switch (pick(6)) {
        case 0:  // scattered cells
          for (int i = pick(40); i >= 0; --i)
            put(f, pick(kRows), pick(kColumns), uint8_t(pick(256)), uint8_t(pick(256)));
          break;
        case 1:
        case 2: {  // a block of rows moves up or down
          int top = pick(kRows - 2), bottom = top + 1 + pick(kRows - top - 1);
          int by = (1 + pick(3)) * (pick(2) ? 1 : -1);
          Frame g = f;
          for (int r = top; r <= bottom; ++r) {
            int from = r + by;
            if (from >= top && from <= bottom)
              for (int col = 0; col < kColumns; ++col)
                g.cells[size_t(r * kColumns + col)] = f.cells[size_t(from * kColumns + col)];
          }
          f = g;
          break;
        }
        case 3:
          f = chapter_view(pick(10));
          break;
        case 4:
          f.cursor_row = pick(kRows);
          f.cursor_column = pick(kColumns);
          f.cursor = CursorShape(pick(3));
          break;
        case 5:
          if (pick(8) == 0) f.mono = !f.mono;
          break;
      }
      std::string bytes = screen.update(f);
      int scrolled_before = vt.scrolls();
      vt.write(bytes);
      if (step > 0 && vt.scrolls() > scrolled_before) ++scrolls;
      ASSERT_TRUE(shows(vt, f, c.colours)) << "step " << step << " terminal " << c.columns << "x" << c.rows;
      if (f.cursor != CursorShape::hidden) {
        ASSERT_TRUE(vt.cursor_visible());
        ASSERT_EQ(vt.cursor_row(), f.cursor_row);
        ASSERT_EQ(vt.cursor_column(), f.cursor_column);
        // A block blinks as the PC's; the underline is the terminal's own cursor.
        ASSERT_EQ(vt.cursor_style(), f.cursor == CursorShape::block ? 1 : 0);
      } else {
        ASSERT_FALSE(vt.cursor_visible());
      }
    }
    // The shifted blocks went through the terminal's scrolling where it has it.
    if (c.scroll_region) {
      EXPECT_GT(scrolls, 10);
    } else {
      EXPECT_EQ(scrolls, 0);
    }
  }
}

TEST(TerminalScreen, AFirstFrameIsClearedInTheBackgroundMostOfItsBlanksShow) {
  TerminalScreen screen(xterm_like());
  VtModel vt(kRows, kColumns);
  Frame f = chapter_view(0);
  std::string bytes = screen.update(f);
  vt.write(bytes);
  EXPECT_TRUE(shows(vt, f, 16));
  // The blue of the page is the clear's, with the title's white, the first
  // character drawn: the colours go out once.
  EXPECT_EQ(bytes.rfind("\x1b[0;97;44m\x1b[r\x1b[H\x1b[2J", 0), 0u) << testing::PrintToString(bytes);
  // No stretch of blanks goes out as spaces, beyond a few that cost less
  // than a move over them.
  EXPECT_EQ(bytes.find("    "), std::string::npos) << testing::PrintToString(bytes);

  // Without back colour erase the clear is in the terminal's default colours.
  TerminalTraits plain = xterm_like();
  plain.erase_in_pen = false;
  TerminalScreen tmux_like(plain);
  VtModel default_erase(kRows, kColumns, false);
  bytes = tmux_like.update(f);
  default_erase.write(bytes);
  EXPECT_TRUE(shows(default_erase, f, 16));
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[r\x1b[H\x1b[2J", 0), 0u);
}

TEST(TerminalScreen, RunsOfACellGoOutAsRepeatsAndErases) {
  auto row_of = [](Frame f, int row, const std::string& cells, uint8_t attr) {
    text(f, row, 0, cells, attr, kColumns);
    return f;
  };
  Frame grey;
  for (uint16_t& cell : grey.cells) cell = 0x1778;  // x, grey on blue
  grey.cursor = CursorShape::hidden;
  std::string double_lines(78, char(0xCD));
  std::string dashes(78, '-');
  std::string ends = std::string(10, 'x') + std::string(60, ' ') + std::string(10, 'y');
  TerminalTraits no_repeat = xterm_like();
  no_repeat.repeat = false;
  TerminalTraits no_bce = no_repeat;
  no_bce.erase_in_pen = false;
  struct Case {
    const char* what;
    TerminalTraits traits;
    Frame to;
    std::string wanted;  // in the update's bytes
  };
  const Case cases[] = {
      {"a row of dashes: one and REP", xterm_like(), row_of(grey, 5, dashes, 0x17), "\x1b[6H-\x1b[77b"},
      {"the same without REP", no_repeat, row_of(grey, 5, dashes, 0x17), "\x1b[6H" + dashes},
      // REP takes one byte: a glyph of three is written out.
      {"a row of double lines, written out", xterm_like(), row_of(grey, 5, double_lines, 0x17),
       "\x1b[6H" + [] { std::string s; for (int i = 0; i < 78; ++i) s += glyph(0xCD); return s; }()},
      {"a row gone blank: EL in the blue", xterm_like(), row_of(grey, 7, "", 0x17), "\x1b[8H\x1b[K"},
      {"blanks in the middle: ECH, then on", no_repeat, row_of(grey, 9, ends, 0x17),
       "\x1b[10;11H\x1b[60X\x1b[60Cyyyyyyyyyy"},
      {"without back colour erase the blue is written", no_bce, row_of(grey, 7, "", 0x17),
       "\x1b[8H" + std::string(80, ' ')},
  };
  for (const Case& c : cases) {
    TerminalScreen screen(c.traits);
    VtModel vt(kRows, kColumns, c.traits.erase_in_pen);
    vt.write(screen.update(grey));
    std::string bytes = screen.update(c.to);
    vt.write(bytes);
    EXPECT_TRUE(shows(vt, c.to, 16)) << c.what;
    EXPECT_NE(bytes.find(c.wanted), std::string::npos) << c.what << ": " << testing::PrintToString(bytes);
  }
}

TEST(TerminalScreen, TheScrollRegionStaysSetForTheNextScroll) {
  TerminalScreen screen(xterm_like());
  VtModel vt(kRows, kColumns);
  vt.write(screen.update(chapter_view(0)));
  std::string first = screen.update(chapter_view(1));
  std::string second = screen.update(chapter_view(2));
  std::string back = screen.update(chapter_view(1));
  vt.write(first + second + back);
  EXPECT_TRUE(shows(vt, chapter_view(1), 16));
  // Set once, then SU and SD alone.
  EXPECT_EQ(first.rfind("\x1b[3;24r\x1b[S", 0), 0u) << testing::PrintToString(first);
  EXPECT_EQ(second.rfind("\x1b[S", 0), 0u) << testing::PrintToString(second);
  EXPECT_EQ(back.rfind("\x1b[T", 0), 0u) << testing::PrintToString(back);
  // A frame drawn whole puts the region back to the whole screen.
  screen.invalidate();
  std::string whole = screen.update(chapter_view(1));
  EXPECT_NE(whole.find("\x1b[r"), std::string::npos);
  EXPECT_EQ(screen.update(chapter_view(2)).rfind("\x1b[3;24r\x1b[S", 0), 0u);
}

TEST(TerminalScreen, ASmallTerminalShowsTheTopLeftAndANoticeUntilItGrows) {
  TerminalScreen screen({});
  screen.resize(20, 60);
  VtModel small(20, 60);
  Frame f = chapter_view(0);
  small.write(screen.update(f));
  EXPECT_TRUE(shows(small, f, 8, 19, 60));
  EXPECT_EQ(small.row_text(19).substr(0, 40), "Terminal 60x20: the screen is 80x25, enl");
  EXPECT_TRUE(small.at(19, 0).style.reverse);

  screen.resize(25, 80);
  EXPECT_TRUE(screen.needs_full_redraw());
  VtModel grown(25, 80);
  std::string bytes = screen.update(f);
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[r\x1b[H\x1b[2J", 0), 0u);
  grown.write(bytes);
  EXPECT_TRUE(shows(grown, f, 8));
}

TEST(TerminalScreen, TheNoticeOfASmallTerminalFitsItsWidth) {
  struct Case {
    int rows, columns;
    const char* notice;
  };
  const Case cases[] = {
      {20, 79, "Terminal 79x20: the screen is 80x25, enlarge the window to see all of it"},
      {20, 60, "Terminal 60x20: the screen is 80x25, enlarge the window"},
      {24, 40, "Terminal 40x24: the screen is 80x25"},
      {24, 30, "30x24: the screen is 80x25"},
      {10, 20, "20x10 < 80x25"},
      {5, 8, "8x5 < 80"},
  };
  for (const Case& c : cases) {
    TerminalScreen screen({});
    screen.resize(c.rows, c.columns);
    VtModel vt(c.rows, c.columns);
    vt.write(screen.update(chapter_view(0)));
    std::string last = vt.row_text(c.rows - 1);
    last.erase(last.find_last_not_of(' ') + 1);
    EXPECT_EQ(last, c.notice) << c.columns << "x" << c.rows;
    EXPECT_TRUE(vt.unknown().empty());
  }
}

TEST(TerminalScreen, WithoutUtf8TheFrameIsAsciiAndTheTerminalsLineDrawing) {
  // Boxes in single and double lines, shades and a block, a letter with an
  // accent, the scroll arrows and a half.
  Frame f;
  for (uint16_t& cell : f.cells) cell = 0x0720;
  f.cursor = CursorShape::hidden;
  const uint8_t rows[3][20] = {
      {0xDA, 0xC4, 0xC4, 0xBF, ' ', 0xC9, 0xCD, 0xCD, 0xBB, ' ', 0xB0, 0xB1, 0xDB, ' ', 0x82, ' ', 0x18, 0x19, ' ', 0xAB},
      {0xB3, ' ', ' ', 0xB3, ' ', 0xBA, ' ', ' ', 0xBA},
      {0xC0, 0xC4, 0xC4, 0xD9, ' ', 0xC8, 0xCD, 0xCD, 0xBC},
  };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 20; ++c) put(f, r, c, rows[r][c] ? rows[r][c] : ' ', 0x07);

  TerminalTraits narrow = xterm_like();
  narrow.utf8 = false;
  TerminalTraits xterm = narrow;  // its acsc has no arrows and no block
  xterm.alternate_chars = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  xterm.enter_alternate_chars = "\x1b(0";
  xterm.exit_alternate_chars = "\x1b(B";
  TerminalTraits tmux = narrow;  // screen's and tmux's have them, in G1
  tmux.alternate_chars = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  tmux.enter_alternate_chars = "\x0e";
  tmux.exit_alternate_chars = "\x0f";
  struct Case {
    const char* what;
    TerminalTraits traits;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"xterm", xterm, {"┌──┐ ┌──┐ ▒▒# e ^v 2", "│  │ │  │", "└──┘ └──┘"}},
      {"tmux", tmux, {"┌──┐ ┌──┐ ▒▒█ e ↑↓ 2", "│  │ │  │", "└──┘ └──┘"}},
      {"no alternate characters", narrow, {"+--+ +--+ ::# e ^v 2", "|  | |  |", "+--+ +--+"}},
  };
  for (const Case& c : cases) {
    TerminalScreen screen(c.traits);
    VtModel vt(kRows, kColumns);
    vt.write("\x1b)0");  // the terminal's enacs, sent as it is taken
    std::string bytes = screen.update(f);
    vt.write(bytes);
    for (unsigned char ch : bytes) ASSERT_LT(ch, 0x80) << c.what << ": " << testing::PrintToString(bytes);
    EXPECT_TRUE(vt.unknown().empty()) << c.what << ": " << vt.unknown().front();
    for (int r = 0; r < 3; ++r) {
      std::string shown = vt.row_text(r);
      shown.erase(shown.find_last_not_of(' ') + 1);
      EXPECT_EQ(shown, c.rows[size_t(r)]) << c.what << " row " << r;
    }
  }
}

TEST(TerminalScreen, MonochromeFramesUseTheTerminalsOwnColours) {
  TerminalScreen screen({});
  VtModel vt(kRows, kColumns);
  Frame f;
  f.mono = true;
  text(f, 0, 0, "normal", 0x07, 6);
  text(f, 0, 10, "bright", 0x0F, 6);
  text(f, 0, 20, "reverse", 0x70, 7);
  text(f, 0, 30, "underline", 0x01, 9);
  text(f, 0, 40, "hidden", 0x00, 6);
  for (int i = 0; i < kRows * kColumns; ++i) {
    if (f.cells[size_t(i)] == 0) f.cells[size_t(i)] = 0x0720;
  }
  vt.write(screen.update(f));
  EXPECT_TRUE(shows(vt, f, 8));
  EXPECT_EQ(vt.row_text(0).substr(0, 50), "normal    bright    reverse   underline           ");
  EXPECT_TRUE(vt.at(0, 10).style.bold);
  EXPECT_TRUE(vt.at(0, 20).style.reverse);
  EXPECT_TRUE(vt.at(0, 30).style.underline);
  EXPECT_EQ(vt.at(0, 0).style.foreground, -1);
}

}  // namespace
}  // namespace host
