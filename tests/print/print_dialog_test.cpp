// The print dialog on the screen: its first opening, the keys that change
// the settings, and what it leaves of the view around it.

#include <gtest/gtest.h>

#include "print_fixture.h"
#include "viewer/book_fixture.h"

namespace viewer {
namespace {

using print_testing::attribute_region;
using print_testing::numbered;
using print_testing::screen_region;
using viewer_testing::BookRun;
using viewer_testing::RunOptions;

std::vector<uint8_t> book_image(uint16_t left_margin = 1) {
  BookData book{"Tales", {}};
  for (int i = 1; i <= 12; ++i) {
    book.chapters.push_back({"Chapter name number " + std::to_string(i), numbered("line", 30)});
  }
  std::vector<uint8_t> image = build_book_image(book);
  viewer_testing::patch(image, layout::kLeftMargin, left_margin);
  return image;
}

// The dialog's four values: rows 11 to 14, columns 44 to 48.
std::string values(BookRun& run) {
  return screen_region(run.machine(), 11, 14, 44, 48);
}

TEST(PrintDialog, FirstOpening) {
  BookRun run(book_image(), "P", {" 0"});
  platform::Machine& m = run.machine();
  EXPECT_EQ(screen_region(m, 9, 16, 27, 52),
            "┌────────────────────────┐\n"
            "│ ┌───── PRINTOUT ─────┐ │\n"
            "│ │ Chapter       this │ │\n"
            "│ │ Printer port  LPT1 │ │\n"
            "│ │ Form feeds     yes │ │\n"
            "│ │ ± Left margin    1 │ │\n"
            "│ └ Ret=Go - Esc=abort ┘ │\n"
            "└────────────────────────┘\n");
  // . black on black (the margin area), 2 entry 2 (16h), 3 entry 3 (17h).
  EXPECT_EQ(attribute_region(m, 9, 16, 27, 52, {{0x00, '.'}, {0x16, '2'}, {0x17, '3'}}),
            "..........................\n"
            "..2222222222222222222222..\n"
            "..2232222222222222333322..\n"
            "..2232222222222222333322..\n"
            "..2232222222222222233322..\n"
            "..2232222222222223333322..\n"
            "..2333322222233322222222..\n"
            "..........................\n");
  EXPECT_EQ(run.t->host.beeps(), 0);
  EXPECT_EQ(run.get(layout::kRedrawLevel), 5);
}

TEST(PrintDialog, CoversOnlyItsOwnRectangle) {
  BookRun open(book_image(), "P", {" 0"});
  BookRun plain(book_image(), "", {" 0"});
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      if (row >= 9 && row <= 16 && column >= 27 && column <= 52) continue;
      ASSERT_EQ(open.character(row, column), plain.character(row, column)) << row << "," << column;
      ASSERT_EQ(open.attribute(row, column), plain.attribute(row, column)) << row << "," << column;
    }
  }
}

TEST(PrintDialog, InMonochromeEveryPartTakesTheMonochromeEntries) {
  BookRun run(book_image(), "P", {" 0", true});
  EXPECT_EQ(attribute_region(run.machine(), 9, 16, 27, 52, {{0x00, '.'}, {0x07, 'm'}}),
            "..........................\n"
            "..mmmmmmmmmmmmmmmmmmmmmm..\n"
            "..mmmmmmmmmmmmmmmmmmmmmm..\n"
            "..mmmmmmmmmmmmmmmmmmmmmm..\n"
            "..mmmmmmmmmmmmmmmmmmmmmm..\n"
            "..mmmmmmmmmmmmmmmmmmmmmm..\n"
            "..mmmmmmmmmmmmmmmmmmmmmm..\n"
            "..........................\n");
}

TEST(PrintDialog, KeysChangeTheSettings) {
  struct Case {
    std::string keys;
    std::string shown;  // rows 11 to 14, columns 44 to 48
    int beeps;
    uint16_t start_margin = 1;
  };
  const Case cases[] = {
      {"P C", "  all\n LPT1\n  yes\n    1\n", 1},
      {"P C C", " this\n LPT1\n  yes\n    1\n", 2},
      {"P c", "  all\n LPT1\n  yes\n    1\n", 1},
      {"P Ctrl-C", "  all\n LPT1\n  yes\n    1\n", 1},
      {"P Alt-C", "  all\n LPT1\n  yes\n    1\n", 1},
      {"P P", " this\n LPT2\n  yes\n    1\n", 1},
      {"P P P", " this\n COM1\n  yes\n    1\n", 2},
      {"P P P P", " this\n COM2\n  yes\n    1\n", 3},
      {"P P P P P", " this\n LPT1\n  yes\n    1\n", 4},
      {"P F", " this\n LPT1\n   no\n    1\n", 1},
      {"P F F", " this\n LPT1\n  yes\n    1\n", 2},
      {"P KP+", " this\n LPT1\n  yes\n    2\n", 1},
      {"P +", " this\n LPT1\n  yes\n    2\n", 1},
      {"P =", " this\n LPT1\n  yes\n    2\n", 1},
      {"P KP-", " this\n LPT1\n  yes\n    0\n", 1},
      {"P -", " this\n LPT1\n  yes\n    0\n", 1},
      {"P _", " this\n LPT1\n  yes\n    0\n", 1},
      // At 0 the minus key still beeps and redraws, and the margin stays 0.
      {"P KP- KP-", " this\n LPT1\n  yes\n    0\n", 2},
      // A number that gets shorter leaves no digit behind.
      {"P KP-", " this\n LPT1\n  yes\n    9\n", 1, 10},
      {"P KP+", " this\n LPT1\n  yes\n  100\n", 1, 99},
      {"P", " this\n LPT1\n  yes\n65535\n", 0, 65535},
      {"P KP+", " this\n LPT1\n  yes\n    0\n", 1, 65535},
      // Keys the dialog does not use: no beep, nothing changes.
      {"P Q Up Down Space Tab F1", " this\n LPT1\n  yes\n    1\n", 0},
      // The settings stay for the next opening.
      {"P C P F KP+ Esc P", "  all\n LPT2\n   no\n    2\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + " from margin " + std::to_string(c.start_margin));
    BookRun run(book_image(c.start_margin), c.keys, {" 0"});
    EXPECT_EQ(values(run), c.shown);
    EXPECT_EQ(run.t->host.beeps(), c.beeps);
  }
}

TEST(PrintDialog, ValuesKeepTheAttributeOfTheRangeValue) {
  // Every value cell after each kind of redraw: the range value sets entry
  // 3 and the values after it keep it.
  for (const char* keys : {"P", "P C", "P P", "P F", "P KP+"}) {
    SCOPED_TRACE(keys);
    BookRun run(book_image(), keys, {" 0"});
    EXPECT_EQ(attribute_region(run.machine(), 11, 14, 44, 48, {{0x16, '2'}, {0x17, '3'}}),
              "23333\n"
              "23333\n"
              "22333\n"
              "33333\n");
  }
}

TEST(PrintDialog, EscClosesItAndTheViewIsDrawnAgainWhole) {
  BookRun closed(book_image(), "Down P C Esc", {" 0"});
  BookRun plain(book_image(), "Down", {" 0"});
  EXPECT_EQ(closed.screen(), plain.screen());
  EXPECT_EQ(closed.attributes(), plain.attributes());
  EXPECT_EQ(closed.get(layout::kPrintRange), 1);
}

TEST(PrintDialog, OpensFromTheChapterViewToo) {
  BookRun run(book_image(), "PgDn P", {" 3"});
  EXPECT_EQ(screen_region(run.machine(), 10, 10, 29, 50), "┌───── PRINTOUT ─────┐\n");
  BookRun closed(book_image(), "PgDn P Esc", {" 3"});
  BookRun plain(book_image(), "PgDn", {" 3"});
  EXPECT_EQ(closed.screen(), plain.screen());
  EXPECT_EQ(closed.get(layout::kTopLine), 8);
}

TEST(PrintDialog, OpeningClearsAnEarlierAbort) {
  std::vector<uint8_t> image = book_image();
  viewer_testing::patch(image, layout::kPrintAborted, 1);
  BookRun run(image, "P", {" 0"});
  EXPECT_EQ(run.get(layout::kPrintAborted), 0);
}

}  // namespace
}  // namespace viewer
