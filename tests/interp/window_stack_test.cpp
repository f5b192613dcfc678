// The window stack: opening saves the covered cells and makes the window
// current, closing puts them back (or leaves the drawing), the implosion
// restores them frame by frame; fields are clamped, windows past the edge cut.

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "interp/core/current_window.h"
#include "interp/modules/window_stack.h"
#include "script_run.h"

namespace interp_test {
namespace {

namespace L = interp::layout;
using interp::ScreenRect;

// A machine whose screen is filled with a pattern, and an engine over it.
struct WindowFixture {
  explicit WindowFixture(bool mono = false) : f("", "chooser1") {
    display = mono ? platform::kMonoSegment : platform::kColourSegment;
    f.state().set(L::kDisplaySegment, display);
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) put(r, c, uint8_t('a' + (r * 80 + c) % 26), uint8_t(r));
    }
  }
  void put(int r, int c, uint8_t ch, uint8_t attr) {
    f.t.memory().write8(display, uint16_t((r * 80 + c) * 2), ch);
    f.t.memory().write8(display, uint16_t((r * 80 + c) * 2 + 1), attr);
  }
  std::vector<uint8_t> screen() { return f.t.memory().read_block(platform::linear(display, 0), 4000); }
  // Fills the current window with a character.
  void paint(uint8_t ch) {
    ScreenRect w = interp::CurrentWindow(f.state()).rect();
    for (int r = 0; r < w.height; ++r)
      for (int c = 0; c < w.width; ++c) put(w.top + r, w.left + c, ch, 0x1F);
  }
  void run(const std::string& fields) {
    f.set_line(script_bytes(fields));
    interp::cmd_window(*f.engine);
  }
  ScreenRect current() { return interp::CurrentWindow(f.state()).rect(); }
  // Rows top..top+n of the screen's characters, columns left..left+w.
  std::vector<std::string> text(int top, int n, int left, int w) {
    std::vector<std::string> out;
    for (int r = top; r < top + n; ++r) {
      std::string row;
      for (int c = left; c < left + w; ++c) row.push_back(char(f.t.memory().read8(display, uint16_t((r * 80 + c) * 2))));
      out.push_back(row);
    }
    return out;
  }
  uint16_t largest_free() { return f.t.machine->dos().arena().largest_free(); }

  EngineFixture f;
  uint16_t display;
};

TEST(WindowStack, OpenFieldCases) {
  struct Case {
    const char* name;
    const char* line;  // after the command letter
    ScreenRect rect;
  };
  const Case cases[] = {
      {"all fields empty: the whole screen", "1", {0, 0, 80, 25}},
      {"the line ends after the letter", "", {0, 0, 80, 25}},
      {"row, column, width, height", "116,18,42,5", {18, 16, 42, 5}},
      {"width 0 gives 80, height 0 gives 25", "10,0,0,0", {0, 0, 80, 25}},
      {"width 300 gives 44, centred", "1,,300", {18, 0, 44, 25}},
      {"an empty column centres the window on the screen", "1,,42", {19, 0, 42, 25}},
      {"row 30 gives 24, cut to one row", "130", {0, 24, 80, 1}},
      {"column 100 gives 79, the width follows it", "1,100", {79, 0, 1, 25}},
      {"the width default follows the column; cut at the bottom", "15,10", {10, 5, 70, 20}},
      {"a width past the right edge is cut", "12,70,20,3", {70, 2, 10, 3}},
      {"a relative row of -2 gives 24", "1-2,0,10,1", {0, 24, 10, 1}},
      {"a relative column of exactly -1 centres", "10,-1,20,2", {30, 0, 20, 2}},
      {"a field naming B reads 0", "1{VAR}B+3,{VAR}B,5,5", {0, 3, 5, 5}},
      {"sub-characters not named open", "x1,2,3,4", {2, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowFixture w;
    w.f.state().set_variable('B', 7);
    std::vector<uint8_t> before = w.screen();
    w.run(c.line);
    EXPECT_EQ(w.current(), c.rect);
    EXPECT_EQ(interp::CurrentWindow(w.f.state()).origin(), interp::cell_offset(c.rect.top, c.rect.left));
    EXPECT_EQ(w.f.state().get(L::kCurrentWidth), c.rect.width);
    EXPECT_EQ(w.f.state().get(L::kCurrentHeight), c.rect.height);
    EXPECT_EQ(w.f.state().variable('B'), 0);
    EXPECT_EQ(w.screen(), before);  // nothing is drawn
    uint16_t block = w.f.state().get(L::kWindowStack);
    ASSERT_NE(block, 0);
    EXPECT_EQ(w.f.t.machine->dos().arena().size(block), interp::saved_window::paragraphs(c.rect.width, c.rect.height));
  }
}

TEST(WindowStack, RelativeFieldsOpenInsideTheCurrentWindow) {
  WindowFixture w;
  w.run("116,18,42,5");
  w.run("1+1,+2,-4,-2");
  EXPECT_EQ(w.current(), (ScreenRect{20, 17, 38, 3}));
}

TEST(WindowStack, TheBlockHoldsLinkPositionSizeAndCells) {
  WindowFixture w;
  w.run("13,4,2,2");
  uint16_t first = w.f.state().get(L::kWindowStack);
  w.run("15,6,3,1");
  uint16_t second = w.f.state().get(L::kWindowStack);
  platform::Memory& mem = w.f.t.memory();
  EXPECT_EQ(mem.read16(second, 0), first);
  EXPECT_EQ(mem.read16(first, 0), 0);
  EXPECT_EQ(mem.read_block(platform::linear(first, 2), 4), (std::vector<uint8_t>{4, 3, 2, 2}));
  // Row 3, columns 4 and 5, then row 4: characters and attributes.
  std::vector<uint8_t> cells = mem.read_block(platform::linear(first, 6), 8);
  auto pattern = [](int r, int c) { return uint8_t('a' + (r * 80 + c) % 26); };
  EXPECT_EQ(cells, (std::vector<uint8_t>{pattern(3, 4), 3, pattern(3, 5), 3, pattern(4, 4), 4, pattern(4, 5), 4}));
}

TEST(WindowStack, CloseCases) {
  struct Case {
    const char* name;
    std::vector<const char*> opens;  // each window is painted with its digit
    const char* close;
    int left_open;
    bool drawing_stays;  // the closed windows' paint is still on the screen
  };
  const Case cases[] = {
      {"close one", {"110,20,40,5"}, "2", 0, false},
      {"close the top of two", {"15,5,20,10", "1+1,+2,-4,-2"}, "2", 1, false},
      {"count 3 with two open closes both", {"15,5,20,10", "1+1,+2,-4,-2"}, "23", 0, false},
      {"count 0 closes all", {"11,1,10,3", "12,2,10,3", "13,3,10,3"}, "20", 0, false},
      {"drop leaves the drawing", {"110,20,40,5"}, "3", 0, true},
      {"a full-screen window", {"1"}, "2", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowFixture w;
    uint16_t free_before = w.largest_free();
    std::vector<std::vector<uint8_t>> screens;  // before each open
    std::vector<ScreenRect> rects;
    for (size_t i = 0; i < c.opens.size(); ++i) {
      screens.push_back(w.screen());
      rects.push_back(w.current());
      w.run(c.opens[i]);
      w.paint(uint8_t('1' + i));
    }
    std::vector<uint8_t> painted = w.screen();
    w.f.state().set(L::kCurrentWidth, 33);
    w.run(c.close);
    if (c.drawing_stays) {
      EXPECT_EQ(w.screen(), painted);
    } else {
      EXPECT_EQ(w.screen(), screens[size_t(c.left_open)]);
    }
    EXPECT_EQ(w.current(), rects[size_t(c.left_open)]);
    EXPECT_EQ(w.f.state().get(L::kCurrentWidth), 33);  // closing changes no size default
    if (c.left_open == 0) {
      EXPECT_EQ(w.f.state().get(L::kWindowStack), 0);
      EXPECT_EQ(w.largest_free(), free_before);
    }
  }
}

TEST(WindowStack, ClosingWithNoWindowDoesNothing) {
  for (const char* line : {"2", "20", "3", "6"}) {
    SCOPED_TRACE(line);
    WindowFixture w;
    std::vector<uint8_t> before = w.screen();
    w.run(line);
    EXPECT_EQ(w.screen(), before);
    EXPECT_EQ(w.current(), (ScreenRect{0, 0, 80, 25}));
  }
}

TEST(WindowStack, ReservedSubCharactersChangeNothing) {
  for (const char* line : {"41,1,5,5", "51,1,5,5"}) {
    WindowFixture w;
    w.run(line);
    EXPECT_EQ(w.f.state().get(L::kWindowStack), 0);
    EXPECT_EQ(w.current(), (ScreenRect{0, 0, 80, 25}));
  }
}

// The implosion of a window 10 wide and 5 high painted with "#" over a
// screen of ".": what each of its six frames leaves.
TEST(WindowStack, ImplosionFrames) {
  WindowFixture w;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) w.put(r, c, '.', 7);
  w.run("12,3,10,5");
  w.paint('#');
  uint16_t block = w.f.state().get(L::kWindowStack);
  ScreenRect win = w.current();
  const std::vector<std::vector<std::string>> frames = {
      {"..........", "##########", "##########", "##########", "##########"},
      {"..........", "..........", ".#########", ".#########", ".........."},
      {"..........", "..........", "..#######.", "..#######.", ".........."},
      {"..........", "..........", "..........", "..........", ".........."},
      {"..........", "..........", "..........", "..........", ".........."},
      {"..........", "..........", "..........", "..........", ".........."},
  };
  ASSERT_EQ(interp::implode_frames(win.width), 6);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k + 1);
    interp::draw_implode_frame(*w.f.engine, block, win, win.width - k);
    EXPECT_EQ(w.text(2, 5, 3, 10), frames[size_t(k)]);
  }
  EXPECT_EQ(interp::implode_frames(1), 2);
  EXPECT_EQ(interp::implode_frames(72), 37);
}

TEST(WindowStack, ImplodeRestoresAndFreesOnColourAndMono) {
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "mono" : "colour");
    WindowFixture w(mono);
    uint16_t free_before = w.largest_free();
    std::vector<uint8_t> before = w.screen();
    w.run("14,10,30,8");
    w.paint('#');
    w.run("1+1,+1,-2,-2");
    w.paint('*');
    std::vector<uint8_t> outer = w.screen();
    platform::Micros start = w.f.t.machine->now();
    w.run("6");
    platform::Micros spent = w.f.t.machine->now() - start;
    // Inner window: 28 wide, 15 frames. On colour each waits for a retrace
    // (one still in progress ends a wait at once, so two frames may share
    // one); on monochrome none waits.
    if (mono) {
      EXPECT_LT(spent, platform::VideoBios::kFrameMicros);
    } else {
      EXPECT_GE(spent, 7 * platform::VideoBios::kFrameMicros);
    }
    // The inner window's cells are back as the outer window showed them.
    std::vector<uint8_t> after_inner = w.screen();
    for (size_t i = 0; i < after_inner.size(); ++i) {
      int r = int(i / 160), c = int(i % 160 / 2);
      bool inner = r >= 5 && r < 11 && c >= 11 && c < 39;
      if (!inner) {
        ASSERT_EQ(after_inner[i], outer[i]) << i;
      } else if (i % 2 == 0) {
        ASSERT_EQ(after_inner[i], '#') << i;
      }
    }
    EXPECT_EQ(w.current(), (ScreenRect{10, 4, 30, 8}));
    w.run("6");
    EXPECT_EQ(w.screen(), before);
    EXPECT_EQ(w.current(), (ScreenRect{0, 0, 80, 25}));
    EXPECT_EQ(w.largest_free(), free_before);
  }
}

TEST(WindowStack, TheWindowFlagLinkIsTheDropFlag) {
  EngineFixture f;
  EXPECT_EQ(f.engine->links().window_flag, L::kDropFlag.offset);
  EngineFixture info("", "diskinfo");
  EXPECT_EQ(info.engine->links().window_flag, 0);
}

// A SavedWindow that a child program wrote over still restores only cells
// of the screen.
TEST(WindowStack, ABlockWrittenOverRestoresOnlyTheScreen) {
  WindowFixture w;
  w.run("120,70,10,5");
  uint16_t block = w.f.state().get(L::kWindowStack);
  w.f.t.memory().write8(block, 4, 200);  // width
  w.f.t.memory().write8(block, 5, 200);  // height
  w.f.t.memory().write8(w.display, 4000, 0x5A);
  w.run("2");
  EXPECT_EQ(w.f.t.memory().read8(w.display, 4000), 0x5A);
  EXPECT_EQ(w.current(), (ScreenRect{0, 0, 80, 25}));
}

TEST(WindowStack, OutOfMemoryEndsTheProgramWithItsMessage) {
  RunSetup setup;
  setup.config.memory_kb = 128;
  ScriptRun run = run_source("@before\n:again\n`1\nBAagain\n", setup);
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.rows[0], "before");
  EXPECT_EQ(run.rows[1], "Out of memory - task abandoned");
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
}  // namespace interp_test
