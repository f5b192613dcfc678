// Menu selection: "K" over a grid of items on the screen: the bar and its
// moves by keys and mouse, the letter search, the results in A, the page put
// back exactly and its copy freed.

#include <gtest/gtest.h>

#include <array>

#include "engine_fixture.h"
#include "host/screen_dump.h"
#include "interp/core/layout.h"
#include "interp/core/startup.h"
#include "platform/dos/psp.h"
#include "script_run.h"
#include "platform/bios/bios_calls.h"
#include "platform/dos/dos_calls.h"

namespace interp_test {
namespace {

namespace L = interp::layout;

// Twelve items in two columns of six, as a menu script writes them.
const std::string kItems =
    "NA3,2,Apple\n"
    "NA4,2,Banana\n"
    "NA5,2,Cherry\n"
    "NA6,2,Date\n"
    "NA7,2,Elder\n"
    "NA8,2,Fig\n"
    "NA3,38,Grape\n"
    "NA4,38,Honeydew\n"
    "NA5,38,Kiwi\n"
    "NA6,38,Lemon\n"
    "NA7,38,5 Five\n"
    "NA8,38,Currant\n";
// After the variant A come row 3, column 2, item width 36, 6 rows, 2 columns, an empty timeout, 14
// unlit cells and an empty initial item. The second column therefore starts at 2 + 36 = 38, where
// kItems prints Grape. The empty last field makes the start depend on A, which is 0 when a script
// begins and so gives item 1.
const std::string kMenu = "KA3,2,36,6,2,,14,\n";

// A child that ends with the exit code in its fourth byte.
std::vector<uint8_t> kid(uint8_t code) { return {'K', 'I', 'D', code}; }
// Lets the machine's DOS run the files that kid() makes, so a script can start a program with a
// chosen exit code although the file holds no machine code.
void kid_kind(platform::Dos& dos) {
  platform::ProgramKind k;
  k.name = "test child";
  k.check = [](std::span<const uint8_t> f) {
    platform::ProgramCheck c;
    // The size is tested first, which keeps the index reads inside the span for shorter files.
    if (f.size() == 4 && f[0] == 'K' && f[1] == 'I' && f[2] == 'D') c.result = platform::Recognition::accepted;
    return c;
  };
  k.run = [](platform::Machine& m, uint16_t psp) {
    // A COM file is loaded at offset 0x100 of its PSP segment, so byte 3 of the file, the code, is
    // read at 0x103.
    platform::dos::terminate(m, m.memory().read8(psp, 0x103));
  };
  dos.register_program_kind(k);
}

// One whole script run. The result is compared with the exit code, because the closing Q hands A,
// the number the menu chose, to DOS.
struct MenuCase {
  const char* name;
  std::string lines;  // after the items; the program ends with A as its code
  const char* keys;
  int result;
  // 0 means that no program is run first, so an exit code of 0 cannot be tested through this
  // field.
  uint8_t child_code = 0;  // the exit code of a program run before the menu
  bool mouse = true;
};

// Items are numbered down the columns: 1 to 6 on the left, 7 to 12 on the right, so Right from
// item 3 gives 3 + 6 = 9. Keys wrap at the edges of the grid while the mouse stops there. A
// sideways mouse move needs the full 160: the pointer starts at x 319 and the limit is 479, so 159
// ends at 478 and moves nothing. In the relative case the first menu ends on 7 and +2 starts the
// second on 9.
const MenuCase kMenuCases[] = {
    {"ENTER on the first item", kMenu, "Enter", 1},
    {"Down twice", kMenu, "Down Down Enter", 3},
    {"Up on item 1 wraps to the column's last row", kMenu, "Up Enter", 6},
    {"Down on item 6 wraps to item 1", kMenu, "Up Down Enter", 1},
    {"Left on item 1 wraps to the other column", kMenu, "Left Enter", 7},
    {"Right on item 12 wraps to item 6", kMenu, "End Right Enter", 6},
    {"Right keeps the row", kMenu, "Down Down Right Enter", 9},
    {"End gives the last item", kMenu, "End Enter", 12},
    {"Home gives item 1", kMenu, "End Home Enter", 1},
    {"other keys without a character do nothing", kMenu, "PgDn Ins Enter", 1},
    {"Esc gives 0", kMenu, "Down Esc", 0},
    {"F-keys do nothing with the variant A", kMenu, "F3 Down Enter", 2},
    {"F3 gives 103 with another variant", "KB3,2,36,6,2,,14,\n", "F3", 103},
    {"F1 and F10", "KX3,2,36,6,2\n", "F1", 101},
    {"F10", "KX3,2,36,6,2\n", "F10", 110},
    {"a letter of one item selects it", kMenu, "k", 9},
    {"an upper-case letter too", kMenu, "E", 5},
    {"a digit that starts an item", kMenu, "5", 11},
    {"a letter of two items moves to the next after the current", kMenu, "c Enter", 3},
    {"the same letter again moves to the other one", kMenu, "c c Enter", 12},
    {"from item 12 the search wraps to item 3", kMenu, "End c Enter", 3},
    {"letters, digits and signs that start nothing", kMenu, "z 9 ! ~ Space Down Enter", 2},
    {"no key for the timeout gives 0", "KA3,2,36,6,2,10,14,\n", "", 0},
    {"a key before the timeout", "KA3,2,36,6,2,10,14,\n", "wait:9 Down wait:9 Enter", 2},
    {"initial item 0 starts on item 1", "KA3,2,36,6,2,,14,0\n", "Enter", 1},
    {"initial item 50 starts on the last", "KA3,2,36,6,2,,14,50\n", "Enter", 12},
    {"initial item 8", "KA3,2,36,6,2,,14,8\n", "Up Enter", 7},
    {"an empty initial item starts on A", kMenu, "Down Enter", 5, 4},
    {"A above the item count starts on the last", kMenu, "Enter", 12, 200},
    {"a relative initial item follows the last menu", "KA3,2,36,6,2,,14,7\nKA3,2,36,6,2,,14,+2\n",
     "Enter Enter", 9},
    {"one column: Left and Right stay", "KA3,2,36,6\n", "Right Left Down Enter", 2},
    {"a rows field of 0 gives one row", "KA3,2,36,0,2\n", "Down Right Enter", 2},
    {"a mouse move down and a click", kMenu, "wait:1 move:0,16 wait:1 click", 2},
    {"a mouse move up on item 1 stays", kMenu, "wait:1 move:0,-21 wait:1 click", 1},
    {"a mouse move right by one item width", kMenu, "wait:1 move:160,0 wait:1 click", 7},
    {"a smaller move is not enough", kMenu, "wait:1 move:159,0 wait:1 click", 1},
    {"the mouse stays in the last column", kMenu, "wait:1 move:160,0 wait:1 move:160,0 wait:1 click", 7},
    {"the keyboard wraps there", kMenu, "Right Right Enter", 1},
    {"a mouse move left from column 1 stays", kMenu, "wait:1 move:-160,0 wait:1 click", 1},
    {"a button held from before selects only after a release", kMenu, "down wait:1 Down wait:1 up wait:1 click",
     2},
    // The button goes down while the line before the menu types its text,
    // after the key wait saw it released; A is 45 from the x, so the bar
    // starts on item 12.
    {"a button pressed before the menu counts as held when it starts",
     "AA\nNB20,0,typed while the button goes down\n" + kMenu, "wait:0.5 x wait:0.2 down wait:3 up wait:0.5 Down Enter",
     7},
    {"without a mouse the pointer does nothing", kMenu, "move:0,16 click Down Enter", 2, 0, false},
    {"a grid without a column gives 0 at once", "KA3,2,36,6,0\n", "", 0},
};

// The cases share nothing: each one compiles its own script and runs it on a fresh machine. A
// failed ASSERT leaves the whole loop, so the cases after it are not run.
TEST(MenuSelection, Cases) {
  for (const MenuCase& c : kMenuCases) {
    SCOPED_TRACE(c.name);
    RunSetup setup;
    setup.keys = c.keys;
    setup.config.mouse = c.mouse;
    std::string before;
    // The child runs before the items are printed and leaves its exit code in A, which the menu
    // then reads for its empty initial item: code 4 starts on Date, and Down gives 5.
    if (c.child_code) {
      setup.files = {{"KID.COM", kid(c.child_code)}};
      setup.kinds = kid_kind;
      before = "1AKID\n";
    }
    ScriptRun run = run_source(before + kItems + c.lines + "Q\n", setup);
    ASSERT_TRUE(run.started) << run.error;
    // A script that runs out of keys in mid-wait still counts as started but keeps the exit code
    // -1, which no case expects, so a menu that fails to end is caught here.
    EXPECT_EQ(run.exit_code, c.result);
  }
}

// The command leaves its fields in the engine's state, where later lines can find them. They are
// read from the copy of the segment that run_image takes at the program's exit call.
TEST(MenuSelection, SettingsThatStayAfterTheCommand) {
  RunSetup setup;
  setup.keys = "Down Down Enter";
  ScriptRun run = run_source(kItems + "KA3,,36,6,2,10,14,\nQ\n", setup);
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.exit_code, 3);
  // The empty column centres the grid: (80 - 72) / 2.
  EXPECT_EQ(run.var('C') & 0xFF, 4);
  EXPECT_EQ(run.var('B') & 0xFF, 3);
  EXPECT_EQ(run.get(L::kOutputRow), 3);
  EXPECT_EQ(run.get(L::kCurrentWidth), 36);
  EXPECT_EQ(run.get(L::kBoxHeight), 6);
  EXPECT_EQ(run.get(L::kMenuColumns), 2);
  EXPECT_EQ(run.get(L::kKeyTimeout), 10);
  EXPECT_EQ(run.get(L::kMenuUnlit), 14);
  EXPECT_EQ(run.get(L::kCurrentHeight), 5);
  // Both limits lie 160 from the centre x of 319. TheMouseLimitsFollowTheWidth has the values for
  // other widths.
  EXPECT_EQ(run.get(L::kMenuMouseLeftLimit), 159);
  EXPECT_EQ(run.get(L::kMenuMouseRightLimit), 479);
  // The screen shows the items and no bar.
  EXPECT_EQ(run.rows[3], "  Apple                               Grape");
}

// Compares the largest free block at exit between two runs that differ only in the menu line. A
// copy still allocated at that point would make the block of the second run smaller.
TEST(MenuSelection, TheCopyIsFreedWhenTheCommandEnds) {
  RunSetup setup;
  setup.keys = "Down Enter";
  // The same script with a no-op line of the menu line's length in its
  // place: the program keeps the same memory for itself.
  ScriptRun without = run_source(kItems + "0A3,2,36,6,2,,14,\nQ\n", setup);
  ScriptRun with = run_source(kItems + kMenu + "Q\n", setup);
  ASSERT_TRUE(with.started) << with.error;
  // The 2 shows that the menu really ran and took the keys, so the equal memory below does not
  // come from a skipped command.
  EXPECT_EQ(with.exit_code, 2);
  EXPECT_EQ(with.largest_free_at_exit, without.largest_free_at_exit);
}

// An engine without start-up on a colour screen, its keys from a script.
class MenuFixture : public EngineFixture {
 public:
  static constexpr uint16_t kScreen = 0xB800;
  explicit MenuFixture(const std::string& keys) : EngineFixture(keys) {
    // Display and output start on the same segment. ThePageOfTheDisplaySegment changes only the
    // first, to show which of them the menu uses.
    state().set(L::kDisplaySegment, kScreen);
    state().set(L::kOutputSegment, kScreen);
    // The low byte of J is the attribute the bar is painted with. fill() writes only 0x07 to 0x0B,
    // so 0x70 on the screen can come from the bar alone.
    state().set_variable_low('J', 0x70);
    // The present vectors are stored as the saved ones, so putting them back would change nothing.
    state().set(L::kSavedInt21, t.machine->interrupts().vector(0x21));
    state().set(L::kSavedInt1B, t.machine->interrupts().vector(0x1B));
  }
  // Offset of a cell's character; its attribute is the byte after it. Row 3, column 38 gives (3 *
  // 80 + 38) * 2 = 556.
  static uint16_t cell(int row, int column) { return uint16_t((row * 80 + column) * 2); }
  // Writes the characters only and leaves the attributes as they are, so text can be laid over a
  // filled page without losing its varied colours.
  void show(int row, int column, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) t.memory().write8(kScreen, uint16_t(cell(row, column) + 2 * i), uint8_t(text[i]));
  }
  // The same grid as kItems, put straight into screen memory because no script runs here to print
  // it.
  void items() {
    const char* left[] = {"Apple", "Banana", "Cherry", "Date", "Elder", "Fig"};
    const char* right[] = {"Grape", "Honeydew", "Kiwi", "Lemon", "5 Five", "Currant"};
    for (int i = 0; i < 6; ++i) {
      show(3 + i, 2, left[i]);
      show(3 + i, 38, right[i]);
    }
  }
  // A page and the page after it filled with varied cells.
  void fill() {
    // Even offsets get letters and odd ones an attribute from a cycle of five, so a page restored
    // in one colour or shifted by some cells would not compare equal.
    for (uint16_t i = 0; i < 8000; ++i) t.memory().write8(kScreen, i, uint8_t(i % 2 ? 0x07 + i % 5 : 'a' + i % 26));
  }
  // A text page takes 80 * 25 * 2 = 4000 bytes. Reading twice that also shows writes that run past
  // its end.
  std::vector<uint8_t> screen(uint32_t bytes = 8000) { return t.memory().read_block(platform::linear(kScreen, 0), bytes); }
  uint8_t attr(int row, int column) { return t.memory().read8(kScreen, uint16_t(cell(row, column) + 1)); }
  // Runs one line through the build's CommandTable; false when the keys ran
  // out while it waited.
  bool run(const std::string& line) {
    std::vector<uint8_t> bytes = script_bytes(line);
    set_line(bytes);
    state().set(L::kCommandLetter, bytes[0]);
    // The pointer skips the command letter, so for "KA3,2" the handler starts reading at the
    // variant A.
    state().set_argument_pointer(uint16_t(state().line_work_buffer() + 1));
    try {
      // The table is indexed from the character '0': K is 75 - 48 = 27. An entry without a handler
      // is passed over, and the line then counts as finished.
      if (interp::CommandHandler h = engine->commands()[size_t(bytes[0] - '0')]) h(*engine);
    } catch (const platform::HostStop&) {
      // The wait was cut off inside the handler, so the bar is still on the screen and memory
      // taken for the menu is still allocated. Tests of the waiting state depend on this. Other
      // exceptions, such as ProcessExit, pass through to the caller.
      return false;
    }
    return true;
  }
  uint8_t var(uint8_t code) { return state().variable_low(code); }
  uint16_t largest_free() { return t.machine->dos().arena().largest_free(); }
};

// The bar while the menu waits: which cells carry the AccentColour.
struct BarCase {
  const char* name;
  const char* line;
  const char* keys;
  // Row and column are counted from the corner of the screen, also when the case sets a window.
  int row, column, length;  // length 0: no cell painted
  std::array<uint8_t, 4> window = {0, 0, 80, 25};  // left, top, width, height
};

// The length is the item width less the unlit count, cut at the screen edge: column 70 with width
// 20 leaves 80 - 70 = 10. An empty column centres the grid in the window: with left 10 and width
// 40, two columns of 10 start at 10 + (40 - 20) / 2 = 20, and Right moves to 30. Rows count from
// the window's top: 5 + 1, and one Down, give 7.
const BarCase kBarCases[] = {
    {"the first item, the unlit cells left out", "KA3,2,36,6,2,,14,", "", 3, 2, 22},
    {"one down", "KA3,2,36,6,2,,14,", "Down", 4, 2, 22},
    {"the second column", "KA3,2,36,6,2,,14,", "Down Left", 4, 38, 22},
    {"an empty unlit field covers the whole width", "KA3,2,36,6,2", "End", 8, 38, 36},
    {"a centred grid", "KA3,,36,6,2,,14,", "Right", 3, 40, 22},
    {"the letter search moves the bar", "KA3,2,36,6,2,,14,", "c", 5, 2, 22},
    {"an unlit count as large as the width leaves no bar", "KA3,2,10,6,2,,10,", "", 3, 2, 0},
    {"a width of 0 leaves no bar", "KA3,2,0,6,2", "", 3, 2, 0},
    {"a bar reaching past the right edge stops there", "KA3,70,20,6", "", 3, 70, 10},
    {"an item below the page has no bar", "KA24,2,36,3", "Down", 25, 2, 0},
    {"a grid centred in a window", "KA1,,10,2,2", "Right Down", 7, 30, 10, {10, 5, 40, 10}},
    {"a grid at a column of a window", "KA0,3,10,2,2,,4", "", 5, 13, 6, {10, 5, 40, 10}},
};

TEST(MenuSelection, TheBar) {
  for (const BarCase& c : kBarCases) {
    SCOPED_TRACE(c.name);
    MenuFixture f(c.keys);
    f.state().set(L::kWindowLeft, c.window[0]);
    f.state().set(L::kWindowTop, c.window[1]);
    f.state().set(L::kWindowWidth, c.window[2]);
    f.state().set(L::kWindowHeight, c.window[3]);
    f.items();
    std::vector<uint8_t> before = f.screen();
    // False is the wanted answer: the keys have run out and the menu is still waiting, so its bar
    // can be examined.
    EXPECT_FALSE(f.run(c.line));
    std::vector<uint8_t> now = f.screen();
    for (uint16_t i = 0; i < 8000; i += 2) {
      // A row is 160 bytes, so offset 556 is row 3 and column 156 / 2 = 38. The loop goes on past
      // row 24, which catches a bar painted at row 25 in the case of the item below the page.
      int row = i / 160, column = i % 160 / 2;
      bool lit = row == c.row && column >= c.column && column < c.column + c.length;
      // The bar may change attributes only. Characters have to stay the same under it as well as
      // around it.
      ASSERT_EQ(now[i], before[i]) << "character at " << row << "," << column;
      ASSERT_EQ(now[i + 1u], lit ? 0x70 : before[i + 1u]) << "attribute at " << row << "," << column;
    }
  }
}

TEST(MenuSelection, ThePageIsPutBackExactlyAndTheCopyFreed) {
  struct Case {
    const char* keys;
    int result;
  };
  // No item starts with N, so after Ctrl-C the n only answers the question, and End Enter still
  // chooses item 12.
  const Case cases[] = {{"Down Enter", 2}, {"Esc", 0}, {"Ctrl-C n End Enter", 12}, {"wait:1 click", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuFixture f(c.keys);
    f.state().set(L::kInputMouseState, 0x80);
    // The fill has to come first, since it would overwrite the item texts.
    f.fill();
    f.items();
    std::vector<uint8_t> before = f.screen();
    uint16_t free_before = f.largest_free();
    ASSERT_TRUE(f.run("KA3,2,36,6,2,,14,"));
    EXPECT_EQ(f.var('A'), c.result);
    EXPECT_EQ(f.screen(), before);
    EXPECT_EQ(f.largest_free(), free_before);
  }
}

// The question prints over the first item (on the row below the cursor); the N that answers it is still
// that item's letter, as the menu found the page.
TEST(MenuSelection, TheKeyThatAnswersCtrlCSearchesTheSavedPage) {
  // A letter that only one item starts with selects it without Enter, so the script can end with
  // n. A search of the live screen would meet the question where Nut stood.
  MenuFixture f("Ctrl-C n");
  f.show(1, 0, "Nut");
  f.show(2, 0, "Apple");
  f.show(3, 0, "Banana");
  ASSERT_TRUE(f.run("KA1,0,30,3"));
  EXPECT_EQ(f.var('A'), 1);
  // The question is gone again: the restored page shows the first letter of Nut.
  EXPECT_EQ(f.t.memory().read8(MenuFixture::kScreen, MenuFixture::cell(1, 0)), 'N');
}

// On a monochrome display and on the second colour page the menu saves,
// paints and restores the page at display_segment and no other.
TEST(MenuSelection, ThePageOfTheDisplaySegment) {
  // 0xB900 lies 0x100 paragraphs, or 4096 bytes, after 0xB800, so the 4000 bytes written to each
  // page do not overlap.
  for (uint16_t page : {uint16_t(0xB000), uint16_t(0xB900)}) {
    SCOPED_TRACE(page);
    MenuFixture f("Down");
    // The output segment stays at 0xB800, so a menu that used it in place of the display segment
    // would change the colour page compared below.
    f.state().set(L::kDisplaySegment, page);
    platform::Memory& mem = f.t.memory();
    for (uint16_t i = 0; i < 4000; ++i) {
      mem.write8(page, i, uint8_t(i % 2 ? 0x07 : 'a' + i % 26));
      mem.write8(0xB800, i, uint8_t(i % 2 ? 0x1E : '.'));
    }
    std::vector<uint8_t> colour = mem.read_block(platform::linear(0xB800, 0), 4000);
    EXPECT_FALSE(f.run("KA3,2,10,6"));
    // With width 10 the bar on item 2 covers columns 2 to 11 of row 4. The four reads check its
    // first and last cell, the cell after it, and item 1, which it has left.
    EXPECT_EQ(mem.read8(page, uint16_t(MenuFixture::cell(4, 2) + 1)), 0x70);
    EXPECT_EQ(mem.read8(page, uint16_t(MenuFixture::cell(4, 11) + 1)), 0x70);
    EXPECT_EQ(mem.read8(page, uint16_t(MenuFixture::cell(4, 12) + 1)), 0x07);
    EXPECT_EQ(mem.read8(page, uint16_t(MenuFixture::cell(3, 2) + 1)), 0x07);
    EXPECT_EQ(mem.read_block(platform::linear(0xB800, 0), 4000), colour);
  }
  for (uint16_t page : {uint16_t(0xB000), uint16_t(0xB900)}) {
    SCOPED_TRACE(page);
    MenuFixture f("Down Enter");
    f.state().set(L::kDisplaySegment, page);
    platform::Memory& mem = f.t.memory();
    for (uint16_t i = 0; i < 4000; ++i) mem.write8(page, i, uint8_t(i % 2 ? 0x07 : 'a' + i % 26));
    std::vector<uint8_t> before = mem.read_block(platform::linear(page, 0), 4000);
    EXPECT_TRUE(f.run("KA3,2,10,6"));
    EXPECT_EQ(f.var('A'), 2);
    EXPECT_EQ(mem.read_block(platform::linear(page, 0), 4000), before);
  }
}

TEST(MenuSelection, OutOfMemoryEndsTheProgram) {
  MenuFixture f("Enter");
  // No machine has 0xFFFF paragraphs free, so this request fails and reports the largest block.
  // The next call takes that block, which leaves the menu no room for its copy of the page.
  uint16_t largest = platform::dos::allocate(*f.t.machine, 0xFFFF).largest;
  ASSERT_TRUE(platform::dos::allocate(*f.t.machine, largest).ok);
  // The exception gets past run(), which catches only HostStop.
  EXPECT_THROW(f.run("KA3,2,36,6,2"), platform::ProcessExit);
  EXPECT_EQ(split_rows(host::screen_text(*f.t.machine))[0], "Out of memory - task abandoned");
}

// A row count of 256 acts as no rows at all, unlike a written 0, which gives one row in
// kMenuCases. The key script is empty, so a menu that waited would make run() return false.
TEST(MenuSelection, AGridWithoutRowsNeitherWaitsNorTakesMemory) {
  for (const char* line : {"KA3,2,36,256,2", "KA3,2,36,6,0"}) {
    SCOPED_TRACE(line);
    MenuFixture f("");
    f.fill();
    // A starts at 5 so that the 0 expected below must have been set by the command.
    f.state().set_variable('A', 5);
    std::vector<uint8_t> before = f.screen();
    uint16_t free_before = f.largest_free();
    EXPECT_TRUE(f.run(line));
    EXPECT_EQ(f.var('A'), 0);
    EXPECT_EQ(f.screen(), before);
    EXPECT_EQ(f.largest_free(), free_before);
  }
}

TEST(MenuSelection, TheMouseLimitsFollowTheWidth) {
  struct Case {
    const char* line;
    uint16_t left, right;
  };
  // The limits lie evenly around x 319: 160 away for width 36, 40 for width 5 and 8 for width 0.
  // The distance does not simply grow with the width, as 36 cells of 8 would make 288.
  const Case cases[] = {{"KA3,2,36,6", 159, 479}, {"KA3,2,5,6", 279, 359}, {"KA3,2,0,6", 311, 327}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MenuFixture f("");
    f.state().set(L::kInputMouseState, 0x81);
    // Starts the pointer away from the centre, so the position checked below can only come from
    // the menu placing it.
    platform::bios::set_mouse_position(*f.t.machine, 500, 10);
    EXPECT_FALSE(f.run(c.line));
    EXPECT_EQ(f.state().get(L::kMenuMouseLeftLimit), c.left);
    EXPECT_EQ(f.state().get(L::kMenuMouseRightLimit), c.right);
    EXPECT_EQ(f.t.machine->mouse().x(), 319);
    EXPECT_EQ(f.t.machine->mouse().y(), 100);
  }
}

TEST(MenuSelection, WithoutAMouseTheLimitsStay) {
  MenuFixture f("Enter");
  // With a mouse state of 0 the menu leaves both limits at the values they had before the command.
  f.state().set(L::kInputMouseState, 0);
  EXPECT_TRUE(f.run("KA3,2,36,6"));
  EXPECT_EQ(f.state().get(L::kMenuMouseLeftLimit), 220);
  EXPECT_EQ(f.state().get(L::kMenuMouseRightLimit), 380);
  EXPECT_EQ(f.state().get(L::kInputMouseState), 0);
}

// Three letters of command modules this engine does not have are not sent
// to the menu: a line with one of them does nothing.
TEST(MenuSelection, LettersOfOtherModulesDoNothing) {
  MenuFixture f("");
  // run() skips a null entry, so such a line has no effect. The index for '^' is 94 - 48 = 46.
  for (char c : {'3', '7', '^'}) EXPECT_EQ(f.engine->commands()[size_t(c - '0')], nullptr) << c;
}

}  // namespace
}  // namespace interp_test
