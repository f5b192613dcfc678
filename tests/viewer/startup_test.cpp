// Start-up and exit of a book program: the chapter argument, the display,
// the screen and cursor put back at exit, the exit code, the save buffer,
// and the key wait.

#include <gtest/gtest.h>

#include "book_fixture.h"
#include "engine_fixture.h"

namespace viewer {
namespace {

using namespace layout;
using viewer_testing::BookRun;
using viewer_testing::numbered_chapter;
using viewer_testing::RunOptions;

std::vector<uint8_t> seven_chapters() {
  BookData book{"Seven", {}};
  for (int i = 1; i <= 7; ++i) book.chapters.push_back(numbered_chapter("Ch" + std::to_string(i), 30));
  return build_book_image(book);
}

TEST(ChapterArgument, ChoosesTheFirstView) {
  struct Case {
    std::string tail;
    int view_mode;      // 0 index, 1 chapter
    int index_top;
    const char* status;  // the chapter view's status text, when it opens one
  };
  const std::vector<Case> cases = {
      {"", 1, 0, "Chapter 1 Line 1"},
      {" 0", 0, 0, nullptr},
      {" 00", 0, 0, nullptr},
      {" 3", 1, 2, "Chapter 3 Line 1"},
      {" 12", 1, 6, "Chapter 7 Line 1"},
      {" x3", 1, 2, "Chapter 3 Line 1"},
      {" -3", 1, 2, "Chapter 3 Line 1"},
      {"\xE9" "5", 1, 4, "Chapter 5 Line 1"},
      {" 2 5", 1, 1, "Chapter 2 Line 1"},
      {" 4abc7", 1, 3, "Chapter 4 Line 1"},
      {"\t3", 1, 0, "Chapter 1 Line 1"},
      {" \x01" "3", 1, 0, "Chapter 1 Line 1"},
      {" 65536", 0, 0, nullptr},
      {" 65539", 1, 2, "Chapter 3 Line 1"},
      {" 65535", 1, 6, "Chapter 7 Line 1"},
      {"    6", 1, 5, "Chapter 6 Line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tail \"" + c.tail + "\"");
    BookRun run(seven_chapters(), "", RunOptions{c.tail});
    EXPECT_FALSE(run.ended);
    EXPECT_EQ(run.get(kViewMode), c.view_mode);
    EXPECT_EQ(run.get(kIndexTop), c.index_top);
    EXPECT_EQ(run.get(kIndexRow), 1);
    if (c.status) {
      EXPECT_NE(run.row(0).find(std::string("─ ") + c.status + " ┐"), std::string::npos) << run.row(0);
    } else {
      EXPECT_NE(run.row(1).find("Chapter  Subject:"), std::string::npos) << run.row(1);
    }
  }
}

TEST(ChapterArgument, ReturningToTheIndexShowsTheWindowFromThatChapter) {
  BookRun run(seven_chapters(), "Enter", RunOptions{" 3"});
  EXPECT_EQ(run.rows(2, 7),
            "│      3 Ch3                                                                   │\n"
            "│      4 Ch4                                                                   │\n"
            "│      5 Ch5                                                                   │\n"
            "│      6 Ch6                                                                   │\n"
            "│      7 Ch7                                                                   │\n"
            "│                                                                              │\n");
  EXPECT_EQ(run.attribute(2, 4), 0x30);  // the bar on the first row: chapter 3
  EXPECT_EQ(run.attribute(3, 4), 0x17);
}

TEST(Display, MonochromeUsesItsSegmentAndAttributes) {
  RunOptions o{" 0"};
  o.mono = true;
  BookRun run(seven_chapters(), "", o);
  EXPECT_EQ(run.get(kDisplaySegment), 0xB000);
  EXPECT_EQ(run.get(kDisplayPage), 0);
  EXPECT_EQ(run.character(0, 0), 0xDA);
  EXPECT_EQ(run.machine().memory().read8(0xB000, 0), 0xDA);
  EXPECT_EQ(run.attribute(0, 0), 0x07);   // frame
  EXPECT_EQ(run.attribute(3, 7), 0x07);   // index row
  EXPECT_EQ(run.attribute(2, 4), 0x70);   // bar
  EXPECT_EQ(run.attribute(3, 4), 0x07);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(run.get(kAttributeTable.at(i)), run.get(kMonoAttributes.at(i)));
}

TEST(Display, PageOneIsWrittenAtB900) {
  RunOptions o{" 0"};
  o.page = 1;
  BookRun run(seven_chapters(), "", o);
  EXPECT_EQ(run.get(kDisplaySegment), 0xB900);
  EXPECT_EQ(run.get(kDisplayPage), 1);
  platform::Memory& m = run.machine().memory();
  EXPECT_EQ(m.read8(0xB900, 0), 0xDA);
  EXPECT_EQ(m.read8(0xB900, 1), 0x16);
  EXPECT_EQ(m.read8(0xB800, 0), 0x20);  // page 0 untouched
}

// Fills the active page with a pattern and sets a cursor, as some program
// before the book would have left them.
void prepare_screen(platform::Machine& m) {
  uint16_t seg = m.video().display_segment();
  for (uint16_t i = 0; i < 2000; ++i) {
    m.memory().write8(seg, uint16_t(2 * i), uint8_t('A' + i % 26));
    m.memory().write8(seg, uint16_t(2 * i + 1), uint8_t(i % 251));
  }
  m.video().set_cursor(m.video().active_page(), {17, 42});
  m.video().set_cursor_shape(0x0B0C);
}

TEST(Exit, PutsBackScreenAndCursor) {
  struct Case {
    const char* what;
    RunOptions options;
    std::string keys;
  };
  std::vector<Case> cases = {
      {"from the chapter view", {""}, "PgDn Esc"},
      {"from the index", {" 0"}, "Down Esc"},
      {"after switching views", {" 2"}, "Enter Down Enter Right Esc"},
      {"monochrome", {" 0", true}, "Esc"},
      {"page 2", {"", false, 2}, "Esc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> before;
    BookRun run(seven_chapters(), c.keys, c.options, [&](platform::Machine& m) {
      prepare_screen(m);
      before = m.memory().read_block(platform::linear(m.video().display_segment(), 0), 4000);
    });
    ASSERT_TRUE(run.ended);
    platform::Machine& m = run.machine();
    EXPECT_EQ(m.memory().read_block(platform::linear(m.video().display_segment(), 0), 4000), before);
    EXPECT_EQ(m.video().cursor(m.video().active_page()), (platform::CursorPosition{17, 42}));
    EXPECT_EQ(m.video().cursor_shape(), 0x0B0C);
    // The exit code: 0, so a menu's highlight bar comes back to its first item.
    EXPECT_EQ(run.result.exit_code, 0);
    EXPECT_EQ(m.dos().return_code(), 0);
  }
}

TEST(StartUp, SavesCursorAndHidesIt) {
  BookRun run(seven_chapters(), "", {}, prepare_screen);
  ASSERT_FALSE(run.ended);
  EXPECT_EQ(run.get(kSavedCursorPosition), 0x112A);
  EXPECT_EQ(run.get(kSavedCursorShape), 0x0B0C);
  EXPECT_EQ(run.machine().video().cursor_shape(), 0x2000);
  EXPECT_EQ(run.get(kSaveSegment), run.psp() + 0x1000);
  // The saved screen lies in the segment above the program's.
  std::vector<uint8_t> saved = run.machine().memory().read_block(platform::linear(run.psp() + 0x1000, 0), 4);
  EXPECT_EQ(saved, (std::vector<uint8_t>{'A', 0, 'B', 1}));
}

TEST(StartUp, WritesNothingIntoMemoryThatIsNotTheProgramsOwn) {
  // With 64 KB of memory the segment above the program's is past the end of
  // what DOS gave it.
  RunOptions o{" 0"};
  o.memory_kb = 64;
  std::vector<uint8_t> before, outside;
  uint32_t above = 0;
  BookRun run(seven_chapters(), "Down Enter Esc", o, [&](platform::Machine& m) {
    prepare_screen(m);
    before = m.memory().read_block(platform::linear(m.video().display_segment(), 0), 4000);
    above = platform::linear(0x1000, 0);
    m.memory().fill(above, 0x12000, 0x5A);
  });
  ASSERT_TRUE(run.ended) << run.result.error;
  platform::Machine& m = run.machine();
  EXPECT_LT(platform::PspView(m.memory(), run.psp()).memory_top(), run.psp() + 0x1000 + 250);
  for (uint8_t b : m.memory().read_block(above, 0x12000)) ASSERT_EQ(b, 0x5A);
  EXPECT_EQ(m.memory().read_block(platform::linear(m.video().display_segment(), 0), 4000), before);
}

TEST(Keys, ReadKeyUpperCasesLettersOnly) {
  viewer_testing::EngineFixture f(seven_chapters(), {}, "n Up \"z!\" Alt-P");
  EXPECT_EQ(f.viewer->read_key(), 0x314E);  // n as N, its scan code kept
  EXPECT_EQ(f.viewer->read_key(), 0x4800);
  EXPECT_EQ(f.viewer->read_key() & 0xFF, 'Z');
  EXPECT_EQ(f.viewer->read_key() & 0xFF, '!');
  EXPECT_EQ(f.viewer->read_key() >> 8, 0x19);
}

TEST(Keys, WaitKeyIdleLeavesTheCharacterAlone) {
  viewer_testing::EngineFixture f(seven_chapters(), {}, "n");
  EXPECT_EQ(f.viewer->wait_key_idle(), 0x316E);
}

TEST(Keys, AWaitingViewerSleepsUntilTheKeyComes) {
  int idle_calls = 0;
  BookRun run(seven_chapters(), "wait:30 Esc", {}, [&](platform::Machine& m) {
    platform::FarPtr dos = m.interrupts().vector(0x28);
    platform::FarPtr hook{0x9000, 0};
    m.interrupts().install(hook, [&m, &idle_calls, dos](platform::Registers& r) {
      ++idle_calls;
      m.interrupts().call(dos, r);
    });
    m.interrupts().set_vector(0x28, hook);
  });
  EXPECT_TRUE(run.ended);
  EXPECT_GE(run.t->host.now(), platform::Micros(30'000'000));
  EXPECT_LE(idle_calls, 3);
}

}  // namespace
}  // namespace viewer
