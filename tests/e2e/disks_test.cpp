// The three disks as a user runs them: each menu program started from its
// disk directory as drive C:, headless, screen by screen: the welcome, the
// menu with every item and its bar, each item's book and the way back,
// printing from the menu road, and the goodbye. Then the information program.

#include <gtest/gtest.h>

#include "support/bookdisk_run.h"
#include "support/table_cases.h"

#ifndef DISKS_DIR
#error "DISKS_DIR names the directory of the built disks"
#endif

namespace {

using testing_support::BookdiskRun;
using testing_support::run_bookdisk;

enum class Opens { index, first_chapter, contents, information, goodbye };

struct Item {
  char letter;
  std::string shown;  // the title as the menu shows it
  Opens opens;
  std::string book = "";  // the book's own title, where the menu shortens it

  std::string title() const { return book.empty() ? shown : book; }
};

struct Disk {
  int number;
  std::string label;    // the menu label a user can start at
  std::string word;     // the word of the welcome window
  std::string spelled;  // the title line of the welcome
  int rows;             // items in a column of the menu
  int bar;              // cells of the menu's bar
  std::vector<Item> items;

  std::string dir() const { return std::string(DISKS_DIR) + "/disk" + std::to_string(number); }
  std::string menu() const { return dir() + "/CHOOSER" + std::to_string(number) + ".COM"; }
};

// How a failing case names its disk.
void PrintTo(const Disk& d, std::ostream* os) { *os << "disk " << d.number; }

const std::vector<Disk>& disks() {
  static const std::vector<Disk> all = {
      {1, "K", "HOME", "D I S K   O N E", 6, 22,
       {{'A', "Welcome to Disk One", Opens::first_chapter},
        {'B', "Everyday Kitchen", Opens::index, "The Everyday Kitchen"},
        {'C', "Vegetable Garden", Opens::index, "The Vegetable Garden"},
        {'D', "Household Money", Opens::index},
        {'E', "Simple Home Repairs", Opens::index},
        {'F', "Keeping Well", Opens::index},
        {'G', "Clean and Tidy", Opens::index},
        {'H', "Preserving Food", Opens::index, "Preserving the Harvest"},
        {'I', "Plants Indoors", Opens::index},
        {'J', "About this Set", Opens::information},
        {'K', "Goodbye", Opens::goodbye},
        {'L', "Catalog of the Set", Opens::index, "The Catalog of the Set"}}},
      {2, "K", "TALES", "D I S K   T W O", 10, 32,
       {{'A', "Welcome to Disk Two", Opens::first_chapter},
        {'B', "Fables for Today", Opens::index},
        {'C', "Stories of the Town", Opens::index},
        {'D', "Riddles and Puzzles", Opens::index},
        {'E', "Poems of the Year", Opens::index},
        {'F', "Tales by Lamplight", Opens::index},
        {'G', "Games with Words", Opens::index},
        {'H', "Logic Puzzles", Opens::index},
        {'I', "Goodbye", Opens::goodbye},
        {'J', "Catalog of the Set", Opens::index, "The Catalog of the Set"}}},
      {3, "M", "PC", "D I S K   T H R E E", 6, 22,
       {{'A', "The Disk's Contents", Opens::contents},
        {'B', "The Keyboard", Opens::index},
        {'C', "The Screen", Opens::index},
        {'D', "Files & Directories", Opens::index, "Files and Directories"},
        {'E', "Printers & Printing", Opens::index, "Printers and Printing"},
        {'F', "Writing with a PC", Opens::index},
        {'G', "Notes and Records", Opens::index},
        {'H', "Beginning BASIC", Opens::index, "First Steps in BASIC"},
        {'I', "Disks and Backups", Opens::index},
        {'J', "Working with DOS", Opens::index},
        {'K', "Goodbye", Opens::goodbye},
        {'L', "Catalog of the Set", Opens::index, "The Catalog of the Set"}}},
  };
  return all;
}

// The screen the menu program waits on after `keys`, `idle` seconds of
// virtual time after the last of them.
BookdiskRun run_menu(const Disk& d, const std::vector<std::string>& arguments, const std::string& keys,
                     double idle = 1, std::vector<std::string> options = {}) {
  options.push_back("--idle-stop");
  options.push_back(std::to_string(idle));
  return run_bookdisk(options, d.menu(), arguments, keys);
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The menu screen: every item with its letter, and the title frame.
void expect_menu(const Disk& d, const BookdiskRun& r) {
  for (const Item& item : d.items) {
    EXPECT_TRUE(r.shows(std::string(1, item.letter) + " " + item.shown)) << item.shown << "\n" << r.screen;
  }
  EXPECT_TRUE(r.shows("BOOKDISK  -  Disk")) << r.screen;
}

// The screen row of the menu's first item, and the bar's colour.
constexpr int kFirstItemRow = 7;
constexpr unsigned kBarColour = 0x40;

// The cell (from 0) where `text` begins in screen row `row`, or -1. The
// screen is written as UTF-8, so a frame glyph before it takes three bytes.
int cells(const std::string& utf8) {
  int n = 0;
  for (char ch : utf8) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return n;
}
int cell_of(const BookdiskRun& r, int row, const std::string& text) {
  std::string line = r.row(row);
  size_t at = line.find(text);
  return at == std::string::npos ? -1 : cells(line.substr(0, at));
}

// The menu item with number `n` (from 0): its screen row, and its letter
// and title as they stand on the menu.
int item_row(const Disk& d, size_t n) { return kFirstItemRow + int(n % size_t(d.rows)); }
std::string item_text(const Item& item) { return std::string(1, item.letter) + " " + item.shown; }

int first_item_column(const Disk& d, const BookdiskRun& r) {
  return cell_of(r, kFirstItemRow, item_text(d.items[0]));
}

// The cells of a screen row in the bar's colour, when they are one run:
// its first and last cell; {-1, -1} when there is no bar or it is broken.
std::pair<int, int> bar_span(const BookdiskRun& r, int row) {
  int first = -1, last = -1, lit = 0;
  for (int c = 0; c < 80; ++c) {
    if (r.attribute(row, c) != kBarColour) continue;
    if (first < 0) first = c;
    last = c;
    ++lit;
  }
  if (first < 0 || last - first + 1 != lit) return {-1, -1};
  return {first, last};
}

class DiskRoad : public testing::TestWithParam<Disk> {};

TEST_P(DiskRoad, TheWelcomeComesFirst) {
  const Disk& d = GetParam();
  // The welcome window: the word over and over, and once in big letters.
  BookdiskRun window = run_menu(d, {}, "wait:0", 1);
  EXPECT_EQ(window.status, 0) << window.errors;
  EXPECT_GE(count(window.screen, d.word + "   " + d.word), 8u) << window.screen;
  EXPECT_TRUE(window.shows("║")) << "no big letters in the window\n" << window.screen;
  // Then the title lines with the big letters scrolled in.
  BookdiskRun title = run_menu(d, {}, "wait:0", 4);
  EXPECT_TRUE(title.shows(d.spelled)) << title.screen;
  EXPECT_GE(count(title.screen, "█"), 40u) << title.screen;
  // And after the welcome's waits the menu, with no key pressed.
  BookdiskRun menu = run_menu(d, {}, "wait:0", 8);
  expect_menu(d, menu);
}

TEST_P(DiskRoad, TheMenuLabelSkipsTheWelcomeAndTheBarStartsOnTheFirstItem) {
  const Disk& d = GetParam();
  BookdiskRun r = run_menu(d, {d.label}, "");
  expect_menu(d, r);
  int column = first_item_column(d, r);
  ASSERT_GT(column, 0) << r.row(kFirstItemRow);
  EXPECT_EQ(r.attribute(kFirstItemRow, column), kBarColour);
}

// The bar is as long on every item, and no item's text runs out under it.
TEST_P(DiskRoad, TheBarCoversTheWholeOfEveryItem) {
  const Disk& d = GetParam();
  for (size_t n = 0; n < d.items.size(); ++n) {
    const Item& item = d.items[n];
    SCOPED_TRACE(item.shown);
    std::string keys = "wait:0";
    for (size_t k = 0; k < n / size_t(d.rows); ++k) keys += " Right";
    for (size_t k = 0; k < n % size_t(d.rows); ++k) keys += " Down";
    BookdiskRun r = run_menu(d, {d.label}, keys);
    int row = item_row(d, n);
    int text = cell_of(r, row, item_text(item));
    ASSERT_GE(text, 0) << r.screen;
    auto [first, last] = bar_span(r, row);
    EXPECT_EQ(last - first + 1, d.bar) << r.row(row);
    EXPECT_LT(first, text) << r.row(row);
    EXPECT_LE(text + int(item_text(item).size()) - 1, last) << r.row(row);
  }
}

// A key pressed while the welcome waits leaves its scan code where the bar
// starts; wherever that is, ENTER there opens something and does not leave.
TEST_P(DiskRoad, AKeyPressedInTheWelcomeLeavesTheBarOnAnItemThatOpens) {
  const Disk& d = GetParam();
  struct Case {
    std::string name;  // the key, pressed in each of the welcome's two waits
    size_t item;       // where the bar starts
  };
  const size_t last = d.items.size() - 1;
  const Case cases[] = {{"Space", last}, {"Enter", last}, {"x", last}, {"Esc", 0}};
  testing_support::for_each_case(cases, [&](const Case& c) {
    std::string keys = "wait:0.5 " + c.name + " wait:0.5 " + c.name;
    BookdiskRun menu = run_menu(d, {}, keys, 6);
    expect_menu(d, menu);
    const Item& item = d.items[c.item];
    int column = cell_of(menu, item_row(d, c.item), item_text(item));
    ASSERT_GE(column, 0) << menu.screen;
    EXPECT_EQ(menu.attribute(item_row(d, c.item), column), kBarColour) << menu.row(item_row(d, c.item));
    EXPECT_NE(item.opens, Opens::goodbye) << item.shown;
    BookdiskRun opened = run_menu(d, {}, keys + " wait:6 Enter", 1);
    EXPECT_FALSE(opened.shows("Thank you for reading")) << opened.screen;
    EXPECT_FALSE(opened.shows("Esc leaves the menu.")) << opened.screen;
  });
}

TEST_P(DiskRoad, EveryItemOpensItsBookAndEscComesBackToTheMenu) {
  const Disk& d = GetParam();
  for (const Item& item : d.items) {
    if (item.opens == Opens::goodbye) continue;
    SCOPED_TRACE(item.shown);
    std::string letter(1, item.letter);
    std::string leave = "Esc";
    BookdiskRun open = run_menu(d, {d.label}, letter);
    switch (item.opens) {
      case Opens::index:
        EXPECT_NE(open.row(0).find(item.title()), std::string::npos) << open.row(0);
        EXPECT_NE(open.row(1).find("Chapter  Subject:"), std::string::npos) << open.screen;
        break;
      case Opens::first_chapter:
        EXPECT_NE(open.row(0).find(item.title()), std::string::npos) << open.row(0);
        EXPECT_NE(open.row(0).find("Chapter 1 Line 1"), std::string::npos) << open.row(0);
        break;
      case Opens::contents:
        EXPECT_TRUE(open.shows("BOOKDISK  -  DISK THREE  -  CONTENTS OF THIS DISK")) << open.screen;
        break;
      case Opens::information:
        EXPECT_TRUE(open.shows("THE BOOKDISK SET")) << open.screen;
        leave = "Esc wait:1 Esc";  // one key for each of its two screens
        break;
      case Opens::goodbye:
        break;
    }
    // Esc leaves the book (or the contents); the menu is painted again with
    // the bar on the first item, where the book's exit code 0 (or the scan
    // code of the Esc that ended the information program) puts it.
    BookdiskRun back = run_menu(d, {d.label}, letter + " wait:1 " + leave);
    expect_menu(d, back);
    int column = first_item_column(d, back);
    ASSERT_GT(column, 0);
    EXPECT_EQ(back.attribute(kFirstItemRow, column), kBarColour);
  }
}

TEST_P(DiskRoad, EscAndTheExitItemsSayGoodbye) {
  const Disk& d = GetParam();
  std::vector<std::string> keys = {"Esc"};
  for (const Item& item : d.items) {
    if (item.opens == Opens::goodbye) keys.push_back(std::string(1, item.letter));
  }
  for (const std::string& k : keys) {
    SCOPED_TRACE(k);
    BookdiskRun r = run_menu(d, {d.label}, k, 5);
    EXPECT_EQ(r.status, 0) << r.errors;
    std::string restart = "CHOOSER" + std::to_string(d.number) + " " + d.label;
    // One group of lines under the first, which is centred in its box; the
    // restart line indented by four.
    struct Line {
      int row;
      std::string text;
      int indent;
    };
    const Line lines[] = {{9, "Thank you for reading the books of disk", 0},
                          {11, "To come back straight to the menu, type", 0},
                          {12, restart, 4},
                          {13, "at the DOS prompt.", 0}};
    std::string thanks = r.row(9).substr(r.row(9).find("Thank"));
    thanks = thanks.substr(0, thanks.find('.') + 1);
    int left = cell_of(r, 9, thanks);
    EXPECT_EQ(left, (80 - int(thanks.size())) / 2) << r.screen;
    for (const Line& l : lines) {
      EXPECT_EQ(cell_of(r, l.row, l.text), left + l.indent) << l.text << "\n" << r.screen;
    }
  }
}

TEST_P(DiskRoad, ABookPrintsFromTheMenuRoad) {
  const Disk& d = GetParam();
  testing_support::TempDir out;
  std::string paper = (out.path() / "paper.txt").string();
  // B opens the first book of the disk at its index: P, ENTER prints the
  // chapter under the bar; Esc leaves the book, Esc leaves the menu.
  BookdiskRun r = run_menu(d, {d.label}, "B wait:1 P Enter wait:2 Esc wait:1 Esc", 5, {"--lpt1", paper});
  EXPECT_EQ(r.status, 0) << r.errors;
  std::string printed = testing_support::read_file(paper);
  std::string rule(78, '=');
  EXPECT_EQ(printed.rfind(" " + rule + "\r\n " + d.items[1].title() + "Chapter 1\r\n " + rule + "\r\n\r\n", 0),
            0u)
      << printed.substr(0, 400);
  EXPECT_EQ(printed.back(), '\f');
  EXPECT_TRUE(r.shows("Thank you for reading")) << r.screen;
}

INSTANTIATE_TEST_SUITE_P(Disks, DiskRoad, testing::ValuesIn(disks()),
                         [](const testing::TestParamInfo<Disk>& p) { return "Disk" + std::to_string(p.param.number); });

// The contents file scrolls sideways where its lines are wider than the screen.
TEST(DiskThree, TheContentsFileScrollsSideways) {
  const Disk& d = disks()[2];
  std::string rights;
  for (int i = 0; i < 20; ++i) rights += " Right";
  BookdiskRun left = run_menu(d, {d.label}, "A PgDn");
  BookdiskRun right = run_menu(d, {d.label}, "A PgDn" + rights);
  // The end of the keyboard book's line shows only once the text has moved.
  EXPECT_FALSE(left.shows("shortcuts in programs")) << left.screen;
  EXPECT_TRUE(right.shows("shortcuts in programs")) << right.screen;
}

const std::string kDiskInfo = std::string(DISKS_DIR) + "/disk1/DISKINFO.COM";

TEST(DiskInfo, TwoScreensThenBackToDos) {
  BookdiskRun first = run_bookdisk({"--idle-stop", "1"}, kDiskInfo, {}, "wait:0");
  EXPECT_TRUE(first.shows("THE BOOKDISK SET")) << first.screen;
  EXPECT_TRUE(first.shows("CHOOSER3")) << first.screen;
  // The first screen gives up after 45 seconds without a key.
  BookdiskRun timed = run_bookdisk({"--idle-stop", "50"}, kDiskInfo, {}, "wait:0");
  EXPECT_TRUE(timed.shows("READING AND PRINTING A BOOK")) << timed.screen;
  // The second waits as long as it takes.
  BookdiskRun second = run_bookdisk({"--idle-stop", "600"}, kDiskInfo, {}, "wait:1 Space");
  EXPECT_TRUE(second.shows("READING AND PRINTING A BOOK")) << second.screen;
  BookdiskRun end = run_bookdisk({"--idle-stop", "1"}, kDiskInfo, {}, "wait:1 Space wait:1 Space");
  // The exit code is what the last key wait left in A: the scan code of Space.
  EXPECT_EQ(end.status, 0x39) << end.errors;
  EXPECT_EQ(end.row(0), "BOOKDISK: start CHOOSER1, CHOOSER2 or CHOOSER3 to read the books.");
  EXPECT_EQ(end.row(1), "");
}

// Each screen is one group of lines under its centred top row: the frame
// stands in the same cells from its top row to its bottom row.
TEST(DiskInfo, EachScreenIsOneFrameInOneColumn) {
  struct Case {
    std::string name, keys;
    int top, bottom;
  };
  const Case cases[] = {{"first screen", "wait:0", 1, 21}, {"second screen", "wait:1 Space", 2, 20}};
  testing_support::for_each_case(cases, [](const Case& c) {
    BookdiskRun r = run_bookdisk({"--idle-stop", "1"}, kDiskInfo, {}, c.keys);
    for (int row = c.top; row <= c.bottom; ++row) {
      std::string line = r.row(row);
      EXPECT_EQ(line.find_first_not_of(' '), 7u) << row << ": " << line;
      EXPECT_EQ(cells(line), 73) << row << ": " << line;
    }
    EXPECT_EQ(r.row(c.top - 1), "");
    EXPECT_EQ(r.row(c.bottom + 1), "");
  });
}

// Every disk carries its menu's books, the shell, the information program
// and the catalog; the reference shelf is on disk 3.
TEST(Disks, EachDiskHoldsWhatItsMenuStarts) {
  namespace fs = std::filesystem;
  for (const Disk& d : disks()) {
    for (const char* f : {"COMMAND.COM", "DISKINFO.COM", "CATALOG.COM"}) {
      EXPECT_TRUE(fs::is_regular_file(d.dir() + "/" + f)) << d.dir() << "/" << f;
    }
  }
  for (const char* shelf : {"VOL24", "VOL26", "VOL27", "VOL28", "VOL29", "VOL30", "VOL31", "VOL32", "VOL33",
                            "VOL34", "VOL35", "VOL36", "VOL37", "VOL39"}) {
    EXPECT_TRUE(fs::is_regular_file(disks()[2].dir() + "/" + shelf + ".COM")) << shelf;
  }
  EXPECT_TRUE(fs::is_regular_file(disks()[2].dir() + "/CONTENTS.TXT"));
  // The guides of disks 1 and 2 under the names their menus start them by,
  // with a three-digit extension, and under no other.
  EXPECT_TRUE(fs::is_regular_file(disks()[0].dir() + "/VOL38.001"));
  EXPECT_FALSE(fs::exists(disks()[0].dir() + "/VOL38.COM"));
  EXPECT_TRUE(fs::is_regular_file(disks()[1].dir() + "/VOL40.002"));
  EXPECT_FALSE(fs::exists(disks()[1].dir() + "/VOL40.COM"));
}

}  // namespace
