// The two views: scrolling arithmetic, chapter steps, the index window, the
// quit path, and what the screen shows in each.

#include <gtest/gtest.h>

#include "book_fixture.h"

namespace viewer {
namespace {

using namespace layout;
using viewer_testing::BookRun;
using viewer_testing::numbered_chapter;
using viewer_testing::patch16;
using viewer_testing::RunOptions;

// Chapter sizes chosen around the window's 22 rows; the last chapter is
// short, so the end mark changes none of the sizes under test.
std::vector<uint8_t> sized_book() {
  BookData book{"Sizes", {}};
  for (int lines : {60, 23, 22, 1100, 366, 1}) {
    book.chapters.push_back(numbered_chapter("L" + std::to_string(lines), lines));
  }
  return build_book_image(book);
}

// Opens the chapter given in the command tail, plays the keys and reads back the top line field.
// The largest top line is the chapter's line count less 22, so 60 lines stop at 38, 366 lines at
// 344, and 22 lines do not scroll.
TEST(ChapterKeys, MoveTheTextWindow) {
  struct Case {
    std::string tail;  // the chapter
    std::string keys;
    int top_line;
  };
  // PgDn and PgUp move 22 lines and are clamped at both ends: in the first chapter a second PgDn
  // would reach 44 and stops at 38, and End PgUp PgUp goes 38, 16, 0. In the fourth chapter one
  // End reaches 1000 and the second 1078, which is 1100 less 22.
  const std::vector<Case> cases = {
      {" 1", "PgDn", 22},          {" 1", "PgDn PgDn", 38},   {" 1", "PgDn PgDn PgDn", 38},
      {" 1", "End", 38},           {" 1", "End PgUp", 16},    {" 1", "End PgUp PgUp", 0},
      {" 1", "PgDn Up", 21},       {" 1", "Up", 0},           {" 1", "Down Down Down", 3},
      {" 1", "End Home", 0},       {" 1", "End Down", 38},    {" 2", "Down", 1},
      {" 2", "Down Down", 1},      {" 2", "End", 1},          {" 3", "Down PgDn End", 0},
      {" 4", "End", 1000},         {" 4", "End End", 1078},   {" 5", "End", 344},
      {" 5", "PgDn PgDn Up", 43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail + ": " + c.keys);
    BookRun run(sized_book(), c.keys, RunOptions{c.tail});
    // The keys are used up while the viewer is still running, so its fields and screen can be
    // compared. A failure here leaves the whole test, not just this case.
    ASSERT_FALSE(run.ended);
    EXPECT_EQ(run.get(kTopLine), c.top_line);
    // The window shows the lines from there on, one record a row.
    std::string name = "L" + std::to_string(run.get(kLineCount));
    std::string line = name + " line " + std::to_string(c.top_line + 1);
    EXPECT_EQ(run.cells(2, 1, int(line.size()) + 1), line + " ");
  }
}

TEST(ChapterKeys, LeftAndRightStepThroughTheChapters) {
  struct Case {
    std::string tail;
    std::string keys;
    int chapter;  // 1-based, the open one
  };
  const std::vector<Case> cases = {
      {" 1", "Left", 1},        {" 1", "PgDn Left", 1}, {" 2", "Left", 1},
      {" 1", "Right", 2},       {" 6", "Right", 6},     {" 5", "PgDn Right", 6},
      {" 5", "PgDn Right Left", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail + ": " + c.keys);
    BookRun run(sized_book(), c.keys, RunOptions{c.tail});
    // The index fields follow the open chapter. kIndexTop counts the chapters above the window and
    // kIndexRow starts at 1, so their sum is the chapter number however the two are split.
    EXPECT_EQ(run.get(kIndexTop) + run.get(kIndexRow), c.chapter);
    EXPECT_EQ(run.get(kTopLine), 0);  // reopened at its first line
    EXPECT_NE(run.row(0).find(" Chapter " + std::to_string(c.chapter) + " "), std::string::npos);
  }
}

// Two steps right from chapter 1 open chapter 3, and the index must come back with its bar there.
// Index row 3 is screen row 4, below the top edge and the heading; the row above it keeps the
// plain 0x17.
TEST(ChapterKeys, EnterReturnsToTheIndexOnTheOpenChapter) {
  BookRun run(sized_book(), "Right Right Enter", RunOptions{" 1"});
  EXPECT_EQ(run.get(kViewMode), 0);
  EXPECT_EQ(run.get(kIndexRow), 3);
  EXPECT_EQ(run.attribute(4, 4), 0x30);
  EXPECT_EQ(run.attribute(3, 4), 0x17);
}

// Eight chapters more than the 22 index rows hold, so the window can scroll until kIndexTop is 8.
std::vector<uint8_t> thirty_chapters() {
  BookData book{"Thirty", {}};
  for (int i = 1; i <= 30; ++i) book.chapters.push_back(numbered_chapter("Part " + std::to_string(i), 3));
  return build_book_image(book);
}

TEST(IndexKeys, MoveTheSelectionAndTheWindow) {
  struct Case {
    std::string tail;
    std::string keys;
    int index_top;
    int index_row;
  };
  // PgDn moves the selection 22 chapters and the window no further than needed: from chapter 1 to
  // 23, shown as top 1, row 22. End PgUp goes from chapter 30 to 8, which becomes the first row
  // with top 7. Leaving chapter 25 puts it on the first row with top 24, so End finds chapter 30
  // on row 6 and does not scroll back. A tail of 40 lands on the last chapter.
  const std::vector<Case> cases = {
      {" 0", "Down", 0, 2},         {" 0", "Up", 0, 1},          {" 0", "End", 8, 22},
      {" 0", "End Down", 8, 22},    {" 0", "PgDn", 1, 22},       {" 0", "PgDn PgDn", 8, 22},
      {" 0", "End PgUp", 7, 1},     {" 0", "End PgUp Up", 6, 1}, {" 0", "End Home", 0, 1},
      {" 25", "Enter", 24, 1},      {" 25", "Enter Up", 23, 1},  {" 25", "Enter Down", 24, 2},
      {" 25", "Enter End", 24, 6},  {" 25", "Enter Home", 0, 1}, {" 40", "Enter", 29, 1},
      {" 0", "PgDn Down Down", 3, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail + ": " + c.keys);
    BookRun run(thirty_chapters(), c.keys, RunOptions{c.tail});
    EXPECT_EQ(run.get(kViewMode), 0);
    EXPECT_EQ(run.get(kIndexTop), c.index_top);
    EXPECT_EQ(run.get(kIndexRow), c.index_row);
    // The window's first row shows chapter index_top + 1 and the bar stands
    // on the selected row.
    std::string first = std::to_string(c.index_top + 1);
    // Chapter numbers end in column 7 whatever their width, so "1" starts in column 7 and "25" in
    // column 6.
    EXPECT_EQ(run.cells(2, 8 - int(first.size()), int(first.size()) + 1), first + " ");
    // Index row 1 is screen row 2, hence the 1 added to the row.
    EXPECT_EQ(run.attribute(1 + c.index_row, 4), 0x30);
  }
}

// A key code has the scan code in its high byte and the character in its low byte. 0x5032 is the
// Down key with the character "2", and it must act like the plain arrow.
TEST(Keys, AreToldApartByTheirScanCodeAlone) {
  // Keypad digits with Num Lock on share their scan codes with the arrows.
  auto typed = [](std::vector<platform::KeyCode> keys) {
    // The keys are captured by value, because the returned function runs after typed has ended and
    // its parameter is gone.
    return [keys](platform::Machine& m) {
      for (platform::KeyCode k : keys) m.keyboard().push(k);
    };
  };
  // Down, Down, Up takes the selection from row 1 to 2, 3 and back to 2.
  BookRun index(thirty_chapters(), "", RunOptions{" 0"}, typed({0x5032, 0x5032, 0x4838}));
  EXPECT_EQ(index.get(kIndexRow), 2);
  BookRun chapter(sized_book(), "", RunOptions{" 1"}, typed({0x5133, 0x5032, 0x4F31}));
  EXPECT_EQ(chapter.get(kTopLine), 38);
  BookRun other(sized_book(), "", RunOptions{" 1"}, typed({0x2064, 0x1C00}));  // D, then Enter with no character
  EXPECT_EQ(other.get(kViewMode), 0);
}

// After End the top is 8, so screen rows 2 to 23 hold chapters 9 to 30, and the last chapter
// stands right above the help line.
TEST(IndexView, ThirtyChaptersFillTheWindowAndScroll) {
  BookRun run(thirty_chapters(), "End", RunOptions{" 0"});
  EXPECT_EQ(run.rows(22, 24),
            "│     29 Part 29                                                               │\n"
            "│     30 Part 30                                                               │\n"
            "└───────────── ↑ ↓ PgUp PgDn Home End-scroll Ret-select Esc-quit ──────────────┘\n");
  EXPECT_EQ(run.cells(2, 0, 16), "│      9 Part 9 ");
}

// Seven chapters leave most of the window unused, which shows how rows past the last chapter look.
// Down moves the bar to the second row, so the first can be checked as an unselected one.
TEST(IndexView, Layout) {
  BookData book{"Seven Chapters", {}};
  for (int i = 1; i <= 7; ++i) book.chapters.push_back(numbered_chapter("Chapter name " + std::to_string(i), 2));
  BookRun run(build_book_image(book), "Down", RunOptions{" 0"});
  EXPECT_EQ(run.rows(0, 10),
            "┌───────────────────────────────Seven Chapters─────────────────────────────────┐\n"
            "│ Chapter  Subject:                                                            │\n"
            "│      1 Chapter name 1                                                        │\n"
            "│      2 Chapter name 2                                                        │\n"
            "│      3 Chapter name 3                                                        │\n"
            "│      4 Chapter name 4                                                        │\n"
            "│      5 Chapter name 5                                                        │\n"
            "│      6 Chapter name 6                                                        │\n"
            "│      7 Chapter name 7                                                        │\n"
            "│                                                                              │\n"
            "│                                                                              │\n");
  EXPECT_EQ(run.row(24), "└───────────── ↑ ↓ PgUp PgDn Home End-scroll Ret-select Esc-quit ──────────────┘");
  // Attributes: frame and title in entry 2, rows in entry 3, the bar on the
  // second row over columns 4 to 75, and rows past the chapters in entry 3.
  EXPECT_EQ(run.attribute(0, 0), 0x16);
  // Column 35 lies inside the centred title, which keeps the attribute of the edge.
  EXPECT_EQ(run.attribute(0, 35), 0x16);
  EXPECT_EQ(run.attribute(2, 3), 0x17);
  EXPECT_EQ(run.attribute(3, 3), 0x17);
  EXPECT_EQ(run.attribute(3, 4), 0x30);
  EXPECT_EQ(run.attribute(3, 75), 0x30);
  EXPECT_EQ(run.attribute(3, 76), 0x16);
  EXPECT_EQ(run.attribute(3, 70), 0x30);
  EXPECT_EQ(run.attribute(2, 72), 0x17);  // a frame blank under the bar's columns
  EXPECT_EQ(run.attribute(2, 76), 0x16);
  EXPECT_EQ(run.attribute(12, 4), 0x17);
  EXPECT_EQ(run.attribute(12, 3), 0x16);
  // The help line: key names in entry 1, words in entry 0, the first cell in entry 2.
  EXPECT_EQ(run.attribute(24, 14), 0x16);
  EXPECT_EQ(run.attribute(24, 15), 0x17);
  // Column 37 is the hyphen after "End" and column 44 the blank before "Ret", so the change to the
  // key colour comes ahead of that blank.
  EXPECT_EQ(run.attribute(24, 37), 0x16);
  EXPECT_EQ(run.attribute(24, 44), 0x17);
}

// The name starts in column 9, after the edge, the number and a blank, so 70 of its 75 characters
// fit up to column 78 and the right edge stays whole.
TEST(IndexView, NamesAreCutAtColumn78) {
  BookData book{"T", {{std::string(75, 'n'), {"x"}}}};
  BookRun run(build_book_image(book), "", RunOptions{" 0"});
  EXPECT_EQ(run.row(2), "│      1 " + std::string(70, 'n') + "│");
}

TEST(IndexView, EmptyTitleWritesNothing) {
  BookData book{"", {{"A", {"x"}}}};
  BookRun run(build_book_image(book), "", RunOptions{" 0"});
  EXPECT_EQ(run.row(0), "┌" + [] {
    std::string s;
    for (int i = 0; i < 78; ++i) s += "─";
    return s;
  }() + "┐");
}

// In the index the title may fill the 78 cells between the corners. In a chapter it starts one
// cell further right and gives way to the status: 2 cells of edge, 65 of title and 13 from the
// status to the corner make 80.
TEST(Title, ALongTitleIsCutBeforeTheCorner) {
  BookData book{std::string(90, 't'), {{"A", {"x"}}, {"B", numbered_chapter("B", 30).records}}};
  BookRun index(build_book_image(book), "", RunOptions{" 0"});
  EXPECT_EQ(index.row(0), "┌" + std::string(78, 't') + "┐");
  BookRun chapter(build_book_image(book), "", RunOptions{" 1"});
  EXPECT_EQ(chapter.row(0), "┌─" + std::string(65, 't') + "─ Chapter 1 ┐");
}

TEST(DisplayOptions, HideNumbers) {
  std::vector<uint8_t> image = sized_book();
  viewer_testing::patch(image, kDisplayOptions, kHideChapterNumbers);
  BookRun index(image, "", RunOptions{" 0"});
  EXPECT_EQ(index.cells(1, 0, 14), "│  Subject:   ");
  EXPECT_EQ(index.cells(2, 0, 10), "│    L60  ");
  // Chapter 3 has 22 lines and so no line number either; with its chapter number hidden, the
  // status is gone and the edge runs on to the corner.
  BookRun short_chapter(image, "", RunOptions{" 3"});
  EXPECT_EQ(short_chapter.cells(0, 60, 20), "───────────────────┐");
  BookRun long_chapter(image, "Down", RunOptions{" 1"});
  EXPECT_NE(long_chapter.row(0).find("─ Line 2 ┐"), std::string::npos);
  // This replaces the option set before rather than adding to it, so the chapter number is back
  // and the line number is gone.
  viewer_testing::patch(image, kDisplayOptions, kHideLineNumber);
  BookRun no_line(image, "Down", RunOptions{" 1"});
  EXPECT_NE(no_line.row(0).find("─ Chapter 1 ┐"), std::string::npos);
}

// The rule character takes three bytes in UTF-8, so the string is built by appending; n counts
// cells, not bytes.
std::string rule(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "─";
  return s;
}

// 200 lines let the line number grow from two digits to three, and the tenth chapter gives a
// chapter number of two digits.
std::vector<uint8_t> ten_chapters_book() {
  BookData book{"Status", {}};
  for (int i = 1; i <= 10; ++i) book.chapters.push_back(numbered_chapter("C" + std::to_string(i), 200));
  return build_book_image(book);
}

TEST(ChapterStatus, IsBuiltFromTheRight) {
  struct Case {
    std::string tail;
    std::string keys;
    int first_column;
    std::string text;
  };
  std::string down44;
  for (int i = 0; i < 44; ++i) down44 += "Down ";
  std::string down99;
  for (int i = 0; i < 99; ++i) down99 += "Down ";
  const std::vector<Case> cases = {
      {" 3", down44, 59, "─ Chapter 3 Line 45 "},
      {" 10", down99, 57, "─ Chapter 10 Line 100 "},
      {" 10", down99 + "Up", 58, "─ Chapter 10 Line 99 "},
      {" 1", "", 60, "─ Chapter 1 Line 1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BookRun run(ten_chapters_book(), c.keys, RunOptions{c.tail});
    platform::Machine& m = run.machine();
    std::string got;
    // The cells hold code page 437 bytes, so they are collected as they are and converted together
    // for the comparison.
    for (int col = c.first_column; col <= 78; ++col) got.push_back(char(run.character(0, col)));
    EXPECT_EQ(platform::cp437_to_utf8(got), c.text);
    // 0xC4 is the horizontal rule and 0xBF the top right corner, so the status must leave the
    // cells on both sides of it intact.
    EXPECT_EQ(run.character(0, c.first_column - 1), 0xC4);
    EXPECT_EQ(run.character(0, 79), 0xBF);
    for (int col = c.first_column; col <= 78; ++col) EXPECT_EQ(run.attribute(0, col), 0x16);
    (void)m;
  }
}

TEST(ChapterStatus, TheEdgeComesBackWhereAShorterStatusLeftCells) {
  struct Case {
    std::vector<uint8_t> book;
    std::string tail;
    std::string keys;
    std::string top_row;
  };
  std::string down99;
  for (int i = 0; i < 99; ++i) down99 += "Down ";
  const std::vector<Case> cases = {
      // Line 1001 to line 1: three cells shorter.
      {sized_book(), " 4", "End Home", "┌─Sizes" + rule(54) + " Chapter 4 Line 1 ┐"},
      // Line 100 to line 1: two cells shorter.
      {ten_chapters_book(), " 1", down99 + "Home", "┌─Status" + rule(53) + " Chapter 1 Line 1 ┐"},
      // Line 100 to line 99: one cell, which the leading edge covers.
      {ten_chapters_book(), " 1", down99 + "Up", "┌─Status" + rule(52) + " Chapter 1 Line 99 ┐"},
      // A chapter opened again draws its frame whole.
      {sized_book(), " 4", "End Enter Down Enter", "┌─Sizes" + rule(54) + " Chapter 5 Line 1 ┐"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail + ": " + c.keys.substr(0, 20));
    BookRun run(c.book, c.keys, RunOptions{c.tail});
    EXPECT_EQ(run.row(0), c.top_row);
    // A restored rule in the wrong colour would still pass the text comparison, so the attributes
    // are checked cell by cell.
    for (int col = 1; col < 79; ++col) EXPECT_EQ(run.attribute(0, col), 0x16) << col;
  }
}

// Four lines fit in the window, so the movement keys must change nothing. An empty tail opens the
// first chapter, and as another chapter follows it, no end mark is shown.
TEST(ChapterView, ShortChapterLayout) {
  BookData book{"Book", {{"First", {"#2Heading", "", "  indented", "last line"}}, {"Second", {"x"}}}};
  BookRun run(build_book_image(book), "Down PgDn End", RunOptions{""});
  EXPECT_EQ(run.rows(0, 7),
            "┌─Book" + rule(62) + " Chapter 1 ┐\n"
            "│                                                                              │\n"
            "│Heading                                                                       │\n"
            "│                                                                              │\n"
            "│  indented                                                                    │\n"
            "│last line                                                                     │\n"
            "│                                                                              │\n"
            "│                                                                              │\n");
  EXPECT_EQ(run.row(24), "└──────────────── ← prev. chapter next →  RET-index Esc-quit ──────────────────┘");
  EXPECT_EQ(run.get(kTopLine), 0);
  // The attribute set by "#2" fills the row to its last cell, and the empty line below starts
  // again in 0x17.
  EXPECT_EQ(run.attribute(2, 1), 0x16);
  EXPECT_EQ(run.attribute(2, 78), 0x16);
  EXPECT_EQ(run.attribute(3, 1), 0x17);
  EXPECT_EQ(run.attribute(6, 1), 0x16);  // frame blanks below the last line
  // No marks: the sides show the frame in entry 0.
  EXPECT_EQ(run.character(1, 0), 0xB3);
  EXPECT_EQ(run.character(23, 79), 0xB3);
  EXPECT_EQ(run.attribute(23, 79), 0x16);
}

// With 23 lines, one more than the window holds, there are just two positions, and each shows
// marks in one direction. Bytes 1Eh and 1Fh are the up and down triangles of code page 437.
TEST(ChapterView, LongChapterLayoutAndScrollMarks) {
  BookRun run(sized_book(), "Down", RunOptions{" 2"});
  EXPECT_EQ(run.row(24), "└──── ← prev. chapter next →, ↑ ↓ PgUp PgDn Home End-scroll RET-index Esc ─────┘");
  EXPECT_EQ(run.row(23), "│L23 line 23                                                                   │");
  // At line 2 of 23 the last line is in the window: up marks only.
  EXPECT_EQ(run.character(1, 0), 0x1E);
  EXPECT_EQ(run.character(1, 79), 0x1E);
  EXPECT_EQ(run.attribute(1, 0), 0x17);
  EXPECT_EQ(run.character(23, 0), 0xB3);
  EXPECT_EQ(run.attribute(23, 0), 0x16);

  BookRun top(sized_book(), "", RunOptions{" 2"});
  EXPECT_EQ(top.character(1, 0), 0xB3);
  EXPECT_EQ(top.character(23, 0), 0x1F);
  EXPECT_EQ(top.character(23, 79), 0x1F);
  EXPECT_EQ(top.attribute(23, 79), 0x17);
  EXPECT_EQ(top.get(kMoreBelow), 1);
  EXPECT_NE(top.row(0).find("─ Chapter 2 Line 1 ┐"), std::string::npos);
}

TEST(ChapterView, ExactlyTwentyTwoLinesIsShort) {
  BookRun run(sized_book(), "", RunOptions{" 3"});
  EXPECT_EQ(run.row(24), "└──────────────── ← prev. chapter next →  RET-index Esc-quit ──────────────────┘");
  EXPECT_NE(run.row(0).find("─ Chapter 3 ┐"), std::string::npos);
  EXPECT_EQ(run.character(23, 0), 0xB3);
  EXPECT_EQ(run.row(23), "│L22 line 22                                                                   │");
}

// A record of exactly 78 cells must not push the next one down, and one of 85 loses its last 7
// cells without spilling over. This is the last chapter, so the end mark takes the row after its
// text.
TEST(ChapterView, FullRowsAndTheEndMark) {
  BookData book{"B", {{"Only", {std::string(78, 'a'), "next", std::string(85, 'b'), "after"}}}};
  BookRun run(build_book_image(book), "", RunOptions{""});
  EXPECT_EQ(run.rows(2, 7),
            "│" + std::string(78, 'a') + "│\n"
            "│next                                                                          │\n"
            "│" + std::string(78, 'b') + "│\n"
            "│after                                                                         │\n"
            "│→                                                                             │\n"
            "│                                                                              │\n");
}

TEST(Quit, QuestionWhenTheHeaderAsksForIt) {
  std::vector<uint8_t> image = sized_book();
  viewer_testing::patch(image, kQuitConfirm, 1);
  struct Case {
    std::string keys;
    bool ends;
  };
  // N in either case goes back to the view; Y, Enter and a second Esc confirm.
  const std::vector<Case> cases = {{"Esc n", false}, {"Esc N", false}, {"Esc y", true},
                                   {"Esc Enter", true}, {"Esc Esc", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    BookRun run(image, c.keys, RunOptions{" 1"});
    EXPECT_EQ(run.ended, c.ends);
    EXPECT_EQ(run.t->host.beeps(), 1);
    if (!c.ends) {
      // The view came back whole.
      EXPECT_EQ(run.row(13), "│L60 line 12                                                                   │");
    }
  }
  BookRun shown(image, "Esc", RunOptions{" 1"});
  EXPECT_EQ(shown.rows(12, 14),
            "│L60 line 11                    ┌─────────────┐                                │\n"
            "│L60 line 12                    │ Quit (Y/N)? │                                │\n"
            "│L60 line 13                    └─────────────┘                                │\n");
  EXPECT_EQ(shown.attribute(12, 32), 0x74);
  EXPECT_EQ(shown.attribute(13, 33), 0x74);
  // 0xF4 is 0x74 with the blink bit, 0x80, added. It covers the question's 11 characters, columns
  // 34 to 44, and not the blanks beside them.
  EXPECT_EQ(shown.attribute(13, 34), 0xF4);  // the question blinks
  EXPECT_EQ(shown.attribute(13, 44), 0xF4);
  EXPECT_EQ(shown.attribute(13, 45), 0x74);
}

TEST(Quit, EscEndsAtOnceInEveryBook) {
  BookRun run(sized_book(), "Esc", RunOptions{" 0"});
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.t->host.beeps(), 0);
}

// Both runs press Down, and the second adds three print keys, so equal screens mean those keys
// changed neither the text nor the scroll position.
TEST(PrintKey, DoesNothingWhenPrintingIsNotAllowed) {
  std::vector<uint8_t> image = sized_book();
  viewer_testing::patch(image, kPrintAllowed, 0);
  BookRun before(image, "Down", RunOptions{" 1"});
  BookRun after(image, "Down P Alt-P Ctrl-P", RunOptions{" 1"});
  EXPECT_EQ(after.screen(), before.screen());
  EXPECT_EQ(after.attributes(), before.attributes());
}

TEST(PatchedImage, BehavesAsItsFieldsSay) {
  std::vector<uint8_t> image = sized_book();
  viewer_testing::patch(image, kWindowRows, 10);
  // Entries 1 and 3 otherwise both hold 0x17, so a value of its own shows that text is drawn from
  // entry 1.
  viewer_testing::patch(image, kAttributeTable.at(1), 0x2E);
  BookRun run(image, "PgDn", RunOptions{" 1"});
  EXPECT_EQ(run.get(kTopLine), 10);
  EXPECT_EQ(run.cells(2, 0, 13), "│L60 line 11 ");
  EXPECT_EQ(run.cells(12, 0, 13), "│            ");  // only ten rows drawn
  EXPECT_EQ(run.attribute(2, 1), 0x2E);
}

TEST(Loader, RefusesBrokenBooksWithAMessage) {
  std::vector<uint8_t> image = sized_book();
  // Cutting ten bytes off the end leaves the start of the image as it was, so the loader has to
  // notice the shortage itself.
  image.resize(image.size() - 10);
  BookRun run(image, "", RunOptions{" 1"});
  EXPECT_FALSE(run.result.started);
  EXPECT_NE(run.result.error.find("BOOK.COM: book program truncated"), std::string::npos)
      << run.result.error;
  BookRun foreign(std::vector<uint8_t>{0xE9, 0x00, 0x00, 0xC3}, "");
  EXPECT_FALSE(foreign.result.started);
  EXPECT_NE(foreign.result.error.find("not a program"), std::string::npos) << foreign.result.error;
}

}  // namespace
}  // namespace viewer
