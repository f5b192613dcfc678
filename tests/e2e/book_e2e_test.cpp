// The runner end to end on the compiled sample books: key scripts in,
// screens out, compared with what a reader sees.

#include <gtest/gtest.h>

#include "support/bookdisk_run.h"
#include "support/temp_dir.h"

#ifndef BOOKDISK_BINARY
#error "BOOKDISK_BINARY names the runner under test"
#endif
#ifndef BOOKS_DIR
#error "BOOKS_DIR names the directory of the compiled sample books"
#endif

namespace {

using testing_support::BookdiskRun;
using testing_support::read_file;
using testing_support::run_bookdisk;
using testing_support::TempDir;

const std::string kGarden = BOOKS_DIR "/GARDEN.COM";
const std::string kBread = BOOKS_DIR "/BREAD.COM";

// One row of an attribute dump.
std::string attr_row(const std::string& attrs, int row) { return attrs.substr(size_t(row) * 161, 160); }

TEST(BookEndToEnd, GardenIndexWithTheBarOnTheSecondChapter) {
  BookdiskRun r = run_bookdisk({}, kGarden, {"0"}, "Down");
  EXPECT_EQ(r.screen,
      "┌───────────────────────────────A Small Garden─────────────────────────────────┐\n"
      "│ Chapter  Subject:                                                            │\n"
      "│      1 Choosing a Spot                                                       │\n"
      "│      2 Soil and Compost                                                      │\n"
      "│      3 Sowing Seeds                                                          │\n"
      "│      4 Watering                                                              │\n"
      "│      5 Pests and Friends                                                     │\n"
      "│      6 The Harvest                                                           │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "└───────────── ↑ ↓ PgUp PgDn Home End-scroll Ret-select Esc-quit ──────────────┘\n");
  // The bar covers columns 4 to 75 of the selected row; column 3 keeps the row colour.
  EXPECT_EQ(attr_row(r.attrs, 3), "161616" "17" + [] {
    std::string s;
    for (int i = 0; i < 72; ++i) s += "30";
    return s;
  }() + "16161616");
  EXPECT_EQ(r.errors, "");
}

TEST(BookEndToEnd, BreadLongChapterAfterPgDn) {
  BookdiskRun r = run_bookdisk({}, kBread, {"4"}, "PgDn");
  EXPECT_EQ(r.screen,
      "┌─Bread at Home───────────────────────────────────────────── Chapter 4 Line 23 ┐\n"
      "▲                                                                              ▲\n"
      "│yeast on the other: salt in direct contact slows the yeast down. Pour         │\n"
      "│in most of the water and stir with one hand or a wooden spoon until no        │\n"
      "│dry flour is left. Add the rest of the water if the dough feels stiff.        │\n"
      "│                                                                              │\n"
      "│It will look rough and shaggy. That is right. Cover the bowl and leave        │\n"
      "│it for twenty minutes. In that rest the flour drinks up the water, and        │\n"
      "│the kneading afterwards goes much more easily.                                │\n"
      "│                                                                              │\n"
      "│Step 2: Knead                                                                 │\n"
      "│                                                                              │\n"
      "│Tip the dough on to the table. Do not flour the table. Knead as               │\n"
      "│described in the chapter before: push, fold, turn, push. Set a timer          │\n"
      "│for ten minutes, because ten minutes of kneading feels like thirty.           │\n"
      "│                                                                              │\n"
      "│After about five minutes the dough stops sticking to your hands. After        │\n"
      "│ten it is smooth and silky. Make the window test. When it passes, shape       │\n"
      "│the dough roughly into a ball.                                                │\n"
      "│                                                                              │\n"
      "│Step 3: First rise                                                            │\n"
      "│                                                                              │\n"
      "│Wipe a thin film of oil around the bowl, put the ball in and turn it          │\n"
      "▼once so that it is coated. Cover with the tea towel. Leave it in a            ▼\n"
      "└──── ← prev. chapter next →, ↑ ↓ PgUp PgDn Home End-scroll RET-index Esc ─────┘\n");
  // Headings in entry 3, text in entry 1, frame in entry 0.
  EXPECT_EQ(attr_row(r.attrs, 12).substr(2, 8), "17171717");
  EXPECT_EQ(attr_row(r.attrs, 0).substr(0, 4), "1616");
}

TEST(BookEndToEnd, MonochromeDisplay) {
  BookdiskRun r = run_bookdisk({"--mono"}, kGarden, {"0"}, "");
  EXPECT_EQ(attr_row(r.attrs, 0).substr(0, 4), "0707");
  EXPECT_EQ(attr_row(r.attrs, 2).substr(8, 4), "7070");
  EXPECT_EQ(r.screen.substr(0, 3), "┌");
}

TEST(BookEndToEnd, QuitsWithExitCodeZeroAndTheScreenAsItWas) {
  BookdiskRun r = run_bookdisk({}, kGarden, {}, "Right Right PgDn Enter Down Esc");
  EXPECT_EQ(r.status, 0);
  // The screen the machine started with: blank.
  std::string blank;
  for (int i = 0; i < 25; ++i) blank += std::string(80, ' ') + "\n";
  EXPECT_EQ(r.screen, blank);
}

TEST(BookEndToEnd, BrokenProgramFilesAreRefused) {
  TempDir dir;
  std::string book = read_file(kBread);
  dir.write("CUT.COM", book.substr(0, 5000));
  dir.write("JUNK.COM", std::string(300, 'j'));
  BookdiskRun cut = run_bookdisk({}, (dir.path() / "CUT.COM").string(), {}, "");
  EXPECT_NE(cut.status, 0);
  EXPECT_EQ(cut.errors, "bookdisk: C:\\CUT.COM: book program truncated: chapter 1 ends past the end of the file\n");
  BookdiskRun junk = run_bookdisk({}, (dir.path() / "JUNK.COM").string(), {}, "");
  EXPECT_NE(junk.status, 0);
  EXPECT_NE(junk.errors.find("not a program"), std::string::npos) << junk.errors;
}

}  // namespace
