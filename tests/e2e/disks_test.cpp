// The three disks as a user runs them: each menu program started from its
// disk directory as drive C:, headless, screen by screen: the welcome, the
// menu with every item, each item's book and the way back, printing from
// the menu road, and the goodbye. Then the information program.

#include <gtest/gtest.h>

#include "support/bookdisk_run.h"

#ifndef DISKS_DIR
#error "DISKS_DIR names the directory of the built disks"
#endif

namespace {

using testing_support::BookdiskRun;
using testing_support::run_bookdisk;

enum class Opens { index, first_chapter, contents, goodbye };

struct Item {
  char letter;
  std::string title;  // as the menu shows it, and the book's own title
  Opens opens;
};

struct Disk {
  int number;
  std::string label;    // the menu label a user can start at
  std::string word;     // the word of the welcome window
  std::string spelled;  // the title line of the welcome
  std::vector<Item> items;

  std::string dir() const { return std::string(DISKS_DIR) + "/disk" + std::to_string(number); }
  std::string menu() const { return dir() + "/CHOOSER" + std::to_string(number) + ".COM"; }
};

// How a failing case names its disk.
void PrintTo(const Disk& d, std::ostream* os) { *os << "disk " << d.number; }

const std::vector<Disk>& disks() {
  static const std::vector<Disk> all = {
      {1, "K", "HOME", "D I S K   O N E",
       {{'A', "Welcome to Disk One", Opens::first_chapter},
        {'B', "The Everyday Kitchen", Opens::index},
        {'C', "The Vegetable Garden", Opens::index},
        {'D', "Household Money", Opens::index},
        {'E', "Simple Home Repairs", Opens::index},
        {'F', "Keeping Well", Opens::index},
        {'G', "Clean and Tidy", Opens::index},
        {'H', "Preserving the Harvest", Opens::index},
        {'I', "Plants Indoors", Opens::index},
        {'J', "The Catalog of the Set", Opens::index},
        {'K', "Goodbye", Opens::goodbye},
        {'L', "Back to DOS", Opens::goodbye}}},
      {2, "K", "TALES", "D I S K   T W O",
       {{'A', "Welcome to Disk Two", Opens::first_chapter},
        {'B', "Fables for Today", Opens::index},
        {'C', "Stories of the Town", Opens::index},
        {'D', "Riddles and Puzzles", Opens::index},
        {'E', "Poems of the Year", Opens::index},
        {'F', "Tales by Lamplight", Opens::index},
        {'G', "Games with Words", Opens::index},
        {'H', "Logic Puzzles", Opens::index},
        {'I', "The Catalog of the Set", Opens::index},
        {'J', "Goodbye", Opens::goodbye}}},
      {3, "M", "PC", "D I S K   T H R E E",
       {{'A', "Contents of this Disk", Opens::contents},
        {'B', "The Keyboard", Opens::index},
        {'C', "The Screen", Opens::index},
        {'D', "Files and Directories", Opens::index},
        {'E', "Printers and Printing", Opens::index},
        {'F', "Writing with a PC", Opens::index},
        {'G', "Notes and Records", Opens::index},
        {'H', "First Steps in BASIC", Opens::index},
        {'I', "Disks and Backups", Opens::index},
        {'J', "Working with DOS", Opens::index},
        {'K', "The Catalog of the Set", Opens::index},
        {'L', "Goodbye", Opens::goodbye}}},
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
    EXPECT_TRUE(r.shows(std::string(1, item.letter) + " " + item.title)) << item.title << "\n" << r.screen;
  }
  EXPECT_TRUE(r.shows("BOOKDISK  -  Disk")) << r.screen;
}

// The cell of the menu where item A's letter stands, and the bar's colour.
constexpr int kFirstItemRow = 7;
constexpr unsigned kBarColour = 0x40;

int first_item_column(const BookdiskRun& r) { return int(r.row(kFirstItemRow).find("A ") ); }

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
  int column = first_item_column(r);
  ASSERT_GT(column, 0) << r.row(kFirstItemRow);
  EXPECT_EQ(r.attribute(kFirstItemRow, column), kBarColour);
}

TEST_P(DiskRoad, EveryItemOpensItsBookAndEscComesBackToTheMenu) {
  const Disk& d = GetParam();
  for (const Item& item : d.items) {
    if (item.opens == Opens::goodbye) continue;
    SCOPED_TRACE(item.title);
    std::string letter(1, item.letter);
    BookdiskRun open = run_menu(d, {d.label}, letter);
    switch (item.opens) {
      case Opens::index:
        EXPECT_NE(open.row(0).find(item.title), std::string::npos) << open.row(0);
        EXPECT_NE(open.row(1).find("Chapter  Subject:"), std::string::npos) << open.screen;
        break;
      case Opens::first_chapter:
        EXPECT_NE(open.row(0).find(item.title), std::string::npos) << open.row(0);
        EXPECT_NE(open.row(0).find("Chapter 1 Line 1"), std::string::npos) << open.row(0);
        break;
      case Opens::contents:
        EXPECT_TRUE(open.shows("BOOKDISK  -  DISK THREE  -  CONTENTS OF THIS DISK")) << open.screen;
        break;
      case Opens::goodbye:
        break;
    }
    // Esc leaves the book (or the contents); the menu is painted again with
    // the bar on the first item, where the book's exit code 0 puts it.
    BookdiskRun back = run_menu(d, {d.label}, letter + " wait:1 Esc");
    expect_menu(d, back);
    int column = first_item_column(back);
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
    EXPECT_TRUE(r.shows("Thank you for reading")) << r.screen;
    EXPECT_TRUE(r.shows(restart)) << r.screen;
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
  EXPECT_EQ(printed.rfind(" " + rule + "\r\n " + d.items[1].title + "Chapter 1\r\n " + rule + "\r\n\r\n", 0),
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
}

}  // namespace
