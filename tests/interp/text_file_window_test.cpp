// "g": a text file in the CurrentWindow, scrolled by keys, with its options,
// status line, memory blocks and cursor.

#include <gtest/gtest.h>

#include "host/screen_dump.h"
#include "interp/core/layout.h"
#include "interp/core/startup.h"
#include "interp/modules/text_file_window.h"
#include "support/temp_dir.h"
#include "script_run.h"
#include "text_fixture.h"
#include "platform/bios/bios_calls.h"
#include "platform/dos/dos_calls.h"

namespace {

namespace L = interp::layout;
using interp_test::TextFixture;
using Rows = std::vector<std::string>;

// The screens as each key wait found them, when the fixture waits through
// recording_key.
std::vector<std::string>& screens_at_key_waits() {
  static std::vector<std::string> screens;
  return screens;
}

// DOS's largest free block at each key wait.
std::vector<uint16_t>& free_at_key_waits() {
  static std::vector<uint16_t> free;
  return free;
}

// The BIOS key read, after noting the screen, the memory and the cursor.
std::optional<platform::KeyCode> recording_key(interp::Engine& e) {
  screens_at_key_waits().push_back(host::screen_text(e.machine()));
  free_at_key_waits().push_back(e.machine().dos().arena().largest_free());
  EXPECT_TRUE(e.machine().video().cursor_hidden());
  return platform::bios::read_key(e.machine());
}

class FileFixture : public TextFixture {
 public:
  // With record, or where the engine's key wait is not linked in, keys are
  // read through recording_key.
  explicit FileFixture(const std::string& keys = "", bool record = false) : TextFixture("chooser3", keys) {
    t.machine->dos().drives().map(2, dir.path());
    t.machine->dos().drives().set_current_drive(2);
    screens_at_key_waits().clear();
    free_at_key_waits().clear();
    if (record || !engine->links().wait_key) {
      interp::EngineTables tables = interp::tables_for(interp::program_build("chooser3")->modules);
      tables.links.wait_key = recording_key;
      engine = std::make_unique<interp::Engine>(*t.machine, kSegment, tables);
    }
    // The engine's way out restores these, as after start-up.
    state().set(L::kSavedInt21, t.machine->interrupts().vector(0x21));
    state().set(L::kSavedInt1B, t.machine->interrupts().vector(0x1B));
    state().set_variable_low('I', 0x1E);
    for (int r = 0; r < 25; ++r) show(r, 0, std::string(80, '.'), 0x07);
  }
  void file(const std::string& name, const std::string& bytes) { dir.write(name, bytes); }
  // Runs the line and checks that the command gives its blocks back.
  void view(const std::string& line) {
    uint16_t before = t.machine->dos().arena().largest_free();
    run(line);
    EXPECT_EQ(t.machine->dos().arena().largest_free(), before) << "blocks left allocated";
  }
  Rows rows(int top, int left, int width, int height) {
    Rows out;
    for (int r = top; r < top + height; ++r) out.push_back(text(r, left, width));
    return out;
  }
  uint16_t cursor_shape() { return t.machine->video().cursor_shape(); }

  testing_support::TempDir dir;
};

// Ten lines ended by CR LF: eleven lines, the last one empty.
std::string ten_lines() {
  std::string s;
  for (int i = 0; i < 10; ++i) s += "L" + std::to_string(i) + " abcdefghijklmnopqrstuvwxyz\r\n";
  return s;
}

// The 20 by 4 window over ten_lines() from a top line and column shift.
Rows window_over_ten_lines(int top, int shift) {
  Rows out;
  for (int k = top; k < top + 4; ++k) {
    std::string line = k < 10 ? "L" + std::to_string(k) + " abcdefghijklmnopqrstuvwxyz" : "";
    line = shift < int(line.size()) ? line.substr(size_t(shift)) : "";
    line.resize(20, ' ');
    out.push_back(line);
  }
  return out;
}

TEST(TextFileWindow, AWindowShowsTheFileFromItsFirstLine) {
  FileFixture f("Esc");
  f.file("TEN.TXT", ten_lines());
  f.window(10, 5, 20, 4);
  f.view("gA TEN.TXT");
  EXPECT_EQ(f.rows(4, 8, 24, 6), (Rows{
                                     "........................",
                                     "..L0 abcdefghijklmnopq..",
                                     "..L1 abcdefghijklmnopq..",
                                     "..L2 abcdefghijklmnopq..",
                                     "..L3 abcdefghijklmnopq..",
                                     "........................",
                                 }));
  EXPECT_EQ(f.attr(5, 10), 0x1E);
  EXPECT_EQ(f.attr(8, 29), 0x1E);
  EXPECT_EQ(f.attr(5, 9), 0x07);
  EXPECT_EQ(f.attr(4, 10), 0x07);
  EXPECT_EQ(f.state().get(L::kKeyTimeout), 0);
  EXPECT_EQ(f.rows(5, 10, 20, 4), window_over_ten_lines(0, 0));
}

TEST(TextFileWindow, ScrollingKeys) {
  struct Case {
    const char* keys;
    int top, shift;  // what the window shows afterwards
  };
  const Case cases[] = {
      {"Enter", 0, 0},
      {"Down Esc", 1, 0},
      {"Down Down Up Esc", 1, 0},
      {"Up Esc", 0, 0},
      {"PgDn Esc", 4, 0},
      // PgDn stops exactly at the last top line: 11 lines less 4 rows.
      {"PgDn PgDn Esc", 7, 0},
      {"End Esc", 7, 0},
      {"End Down Esc", 7, 0},
      {"End PgUp Esc", 3, 0},
      {"Down PgUp Esc", 0, 0},
      {"Right Right Esc", 0, 2},
      {"Right Right Left Esc", 0, 1},
      {"Left Esc", 0, 0},
      {"Right End Esc", 7, 1},  // End keeps the column shift
      {"End Right Home Esc", 0, 0},
      // Keys without a meaning here act as Home.
      {"Down Right F1 Esc", 0, 0},
      {"PgDn Right x Esc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    FileFixture f(c.keys);
    f.file("TEN.TXT", ten_lines());
    f.window(10, 5, 20, 4);
    f.view("gA TEN.TXT");
    EXPECT_EQ(f.rows(5, 10, 20, 4), window_over_ten_lines(c.top, c.shift));
    EXPECT_EQ(f.text(4, 10, 20), std::string(20, '.'));
    EXPECT_EQ(f.text(9, 10, 20), std::string(20, '.'));
  }
}

TEST(TextFileWindow, TheWholeScreenWhenNoWindowIsOpen) {
  FileFixture f("Esc");
  f.file("SHORT.TXT", "First line\r\nSecond\r\n\r\nFourth, after an empty one");
  f.view("gA SHORT.TXT");
  Rows screen = f.rows(0, 0, 80, 25);
  for (std::string& r : screen) r.erase(r.find_last_not_of(' ') + 1);
  EXPECT_EQ(Rows(screen.begin(), screen.begin() + 5), (Rows{
                                                          "First line",
                                                          "Second",
                                                          "",
                                                          "Fourth, after an empty one",
                                                          "",
                                                      }));
  EXPECT_EQ(screen[24], "");
  for (int r : {0, 12, 24}) EXPECT_EQ(f.attr(r, 79), 0x1E);
}

TEST(TextFileWindow, TopLineAndColumnOfGB) {
  struct Case {
    const char* line;
    int top, shift;
  };
  const Case cases[] = {
      {"gB3,2 TEN.TXT", 3, 2},
      {"gB,5 TEN.TXT", 0, 5},
      {"gB2 TEN.TXT", 2, 0},
      {"gB2*3, TEN.TXT", 6, 0},
      // A top line beyond the file starts at the last top line.
      {"gB99,0 TEN.TXT", 7, 0},
      // Only a capital B reads fields: after another letter "3,2" is a name.
      {"gb3,2 TEN.TXT", 0, 0},
      {"gX TEN.TXT", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FileFixture f("Esc");
    f.file("TEN.TXT", ten_lines());
    f.file("3,2", ten_lines());
    f.window(10, 5, 20, 4);
    f.view(c.line);
    EXPECT_EQ(f.rows(5, 10, 20, 4), window_over_ten_lines(c.top, c.shift));
  }
}

TEST(TextFileWindow, AShiftHidesTheFirstCharactersOfEveryLine) {
  FileFixture f("Esc");
  f.file("S.TXT", "12345\r\n1234567\r\nabc\r\n123456789\r\n");
  f.window(0, 0, 10, 5);
  f.view("gB0,5 S.TXT");
  EXPECT_EQ(f.rows(0, 0, 10, 5), (Rows{
                                     "          ",
                                     "67        ",
                                     "          ",
                                     "6789      ",
                                     "          ",
                                 }));
}

TEST(TextFileWindow, NoFileNoNameNoDrawing) {
  const char* lines[] = {"gA MISSING.TXT", "gA", "g", "gA   ", "gA /S /Q", "gB1,2", "gA NOWHERE\\X.TXT /S"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    FileFixture f;
    f.window(10, 5, 20, 4);
    f.state().set_variable('A', 0x1234);
    f.state().set(L::kKeyTimeout, 9);
    f.state().set(L::kFileHandle, 0x55);
    interp::set_cursor_shape(*f.t.machine, 6, 7);
    std::string before = host::screen_text(*f.t.machine);
    f.view(line);
    EXPECT_EQ(host::screen_text(*f.t.machine), before);
    EXPECT_EQ(f.cursor_shape(), 0x0607);
    EXPECT_EQ(f.state().variable('A'), 0x1234);
    EXPECT_EQ(f.state().get(L::kKeyTimeout), 9);
    EXPECT_EQ(f.state().get(L::kFileHandle), 0x55);
  }
}

TEST(TextFileWindow, AnEmptyFileShowsBlankRowsAndLineOneColumnOne) {
  FileFixture f("Down End Esc");
  f.file("EMPTY.TXT", "");
  f.window(10, 5, 20, 4);
  f.view("gA EMPTY.TXT /S");
  EXPECT_EQ(f.rows(5, 10, 20, 4), Rows(4, std::string(20, ' ')));
  // The status line is left on the screen only while the command runs; its
  // 14 cells lie within the 16 that are put back.
  EXPECT_EQ(f.text(4, 10, 20), std::string(20, '.'));
}

TEST(TextFileWindow, StatusLineAboveTheWindow) {
  struct Case {
    const char* line;
    const char* keys;
    std::string row;  // row 4 from column 8 after the command
    Rows during;  // row 4 from column 8 at each key wait
  };
  const Case cases[] = {
      // The 16 saved cells come back when the command leaves.
      {"gA TEN.TXT /S", "Down Right Esc", "....................",
       {".. Line:1 Col:1 ....", ".. Line:2 Col:1 ....", ".. Line:2 Col:2 ...."}},
      {"gA /s TEN.TXT", "End Esc", "....................", {".. Line:1 Col:1 ....", ".. Line:8 Col:1 ...."}},
      {"gB0,99 TEN.TXT /S", "Esc", "....................", {".. Line:1 Col:100 .."}},
      // With /Q the status is drawn and covered again at once.
      {"gA TEN.TXT /S/Q", "", "....................", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FileFixture f(c.keys, true);
    f.file("TEN.TXT", ten_lines());
    f.window(10, 5, 20, 4);
    f.view(c.line);
    EXPECT_EQ(f.text(4, 8, 20), c.row);
    Rows during;
    for (const std::string& screen : screens_at_key_waits()) during.push_back(screen.substr(4 * 81 + 8, 20));
    EXPECT_EQ(during, c.during);
  }
}

TEST(TextFileWindow, AWindowOnRowZeroHasNoStatusLine) {
  FileFixture f("Down Esc", true);
  f.file("TEN.TXT", ten_lines());
  f.window(10, 0, 20, 4);
  f.view("gA TEN.TXT /S");
  ASSERT_EQ(screens_at_key_waits().size(), 2u);
  EXPECT_EQ(screens_at_key_waits()[0].substr(8, 24), "..L0 abcdefghijklmnopq..");
  EXPECT_EQ(f.rows(0, 8, 24, 5), (Rows{
                                     "..L1 abcdefghijklmnopq..",
                                     "..L2 abcdefghijklmnopq..",
                                     "..L3 abcdefghijklmnopq..",
                                     "..L4 abcdefghijklmnopq..",
                                     "........................",
                                 }));
  EXPECT_EQ(f.text(24, 0, 80), std::string(80, '.'));
}

TEST(TextFileWindow, AStatusLongerThanTheSavedCellsLeavesItsLastCell) {
  std::string lines;
  for (int i = 0; i < 1100; ++i) lines += "line " + std::to_string(i) + "\r\n";
  FileFixture f;
  f.file("LONG.TXT", lines);
  f.window(10, 5, 20, 4);
  // " Line:1000 Col:1 " is 17 cells: the 17th, a blank in TextColour, stays.
  f.view("gB999,0 LONG.TXT /Q /S");
  EXPECT_EQ(f.text(4, 8, 20), ".................. .");
  EXPECT_EQ(f.attr(4, 26), 0x1E);
  EXPECT_EQ(f.attr(4, 25), 0x07);
  EXPECT_EQ(f.rows(5, 10, 20, 2), (Rows{"line 999            ", "line 1000           "}));
}

TEST(TextFileWindow, QuickDrawsOnceWithoutAKey) {
  const char* lines[] = {"gA TEN.TXT /Q", "gA /q TEN.TXT", "gA/QTEN.TXT", "gB1,0/Q TEN.TXT"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    FileFixture f("", true);  // no keys: a key wait would end the run
    f.file("TEN.TXT", ten_lines());
    f.window(10, 5, 20, 4);
    f.state().set(L::kKeyTimeout, 9);
    f.view(line);
    EXPECT_TRUE(screens_at_key_waits().empty());
    int top = line[1] == 'B' ? 1 : 0;
    EXPECT_EQ(f.rows(5, 10, 20, 4), window_over_ten_lines(top, 0));
    EXPECT_EQ(f.state().get(L::kKeyTimeout), 9);
  }
}

TEST(TextFileWindow, OtherOptionsAreRemovedFromTheName) {
  const char* lines[] = {"gA TEN.TXT/X", "gA /x/y TEN.TXT /", "gA/ZTEN.TXT", "gA TEN.TXT /"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    FileFixture f("Esc");
    f.file("TEN.TXT", ten_lines());
    f.window(10, 5, 20, 4);
    f.view(line);
    EXPECT_EQ(f.rows(5, 10, 20, 4), window_over_ten_lines(0, 0));
  }
}

TEST(TextFileWindow, LongLinesTabsAndLoneLineFeeds) {
  std::string long_line;
  for (int i = 0; i < 300; ++i) long_line.push_back(char('A' + i % 26));
  struct Case {
    std::string bytes;
    const char* line;
    Rows rows;  // the 10 by 4 window at row 0
  };
  const Case cases[] = {
      // Characters from the 257th on go on in the next row.
      {long_line + "\r\nnext", "gA F.TXT",
       {"ABCDEFGHIJ", long_line.substr(256, 10), "next      ", "          "}},
      // The next row passes over the shift again.
      {long_line + "\r\nnext", "gB0,3 F.TXT",
       {"DEFGHIJKLM", long_line.substr(262, 10), "t         ", "          "}},
      // Nothing is expanded: tabs, lone LFs and other bytes are glyphs.
      {"a\tb\nc\x01\r\n\x1A" "end", "gA F.TXT", {"a\tb\nc\x01    ", "\x1A" "end      ", "          ", "          "}},
      // A CR alone ends a line as well; the LF after a CR belongs to it.
      {"one\rtwo\r\n\nthree", "gA F.TXT", {"one       ", "two       ", "\nthree    ", "          "}},
      // A line without a CR.
      {"only", "gA F.TXT", {"only      ", "          ", "          ", "          "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FileFixture f("Esc");
    f.file("F.TXT", c.bytes);
    f.window(0, 0, 10, 4);
    f.view(c.line);
    EXPECT_EQ(f.rows(0, 0, 10, 4), c.rows);
  }
}

TEST(TextFileWindow, RightGoesOnPastTheLongestLine) {
  FileFixture f("Right Right Right Right Right Esc");
  f.file("S.TXT", "abcd\r\nxy\r\n");
  f.window(0, 0, 10, 3);
  f.view("gA S.TXT");
  EXPECT_EQ(f.rows(0, 0, 10, 3), Rows(3, std::string(10, ' ')));
}

TEST(TextFileWindow, AFileShorterThanTheWindowDoesNotScroll) {
  for (const char* keys : {"Down Esc", "PgDn Esc", "End Esc"}) {
    SCOPED_TRACE(keys);
    FileFixture f(keys);
    f.file("S.TXT", "one\r\ntwo\r\n");
    f.window(0, 0, 10, 5);
    f.view("gA S.TXT");
    EXPECT_EQ(f.rows(0, 0, 10, 4), (Rows{"one       ", "two       ", "          ", "          "}));
  }
}

TEST(TextFileWindow, HoldsItsThreeBlocksWhileItRuns) {
  FileFixture f("Esc", true);
  f.file("TEN.TXT", ten_lines());
  uint16_t before = f.t.machine->dos().arena().largest_free();
  f.view("gA TEN.TXT");
  // 2, 1000h and 10h paragraphs, each behind its memory control block.
  ASSERT_EQ(free_at_key_waits().size(), 1u);
  EXPECT_EQ(free_at_key_waits()[0], before - 2 - 0x1000 - 0x10 - 3);
  EXPECT_EQ(f.t.machine->dos().arena().largest_free(), before);
}

TEST(TextFileWindow, OutOfMemoryEndsTheProgram) {
  struct Case {
    uint16_t leave_free;  // paragraphs left free before the command
  };
  // Too little for the file buffer; too little for the line buffer after it.
  for (Case c : {Case{0x800}, Case{0x1005}}) {
    SCOPED_TRACE(c.leave_free);
    FileFixture f;
    f.file("TEN.TXT", ten_lines());
    f.state().set_variable('A', 0x0203);
    ASSERT_TRUE(platform::dos::allocate(*f.t.machine,
                                        uint16_t(f.t.machine->dos().arena().largest_free() - c.leave_free - 1))
                    .ok);
    try {
      f.run("gA TEN.TXT");
      ADD_FAILURE() << "the program went on";
    } catch (const platform::ProcessExit& exit) {
      EXPECT_EQ(exit.code, 3);
    }
    EXPECT_EQ(f.text(0, 0, 30), "Out of memory - task abandoned");
  }
}

TEST(TextFileWindow, TheCursorComesBackAsItWas) {
  for (uint16_t shape : {uint16_t(0x0607), uint16_t(0x2000), uint16_t(0x000C)}) {
    SCOPED_TRACE(shape);
    for (const char* line : {"gA TEN.TXT", "gA TEN.TXT /Q"}) {
      SCOPED_TRACE(line);
      FileFixture f("Esc", true);
      f.file("TEN.TXT", ten_lines());
      f.state().set(L::kCursorSize, 3);
      f.t.machine->video().set_cursor_shape(shape);
      f.view(line);
      EXPECT_EQ(f.cursor_shape(), shape);
    }
  }
}

TEST(TextFileWindow, TheHandleStaysInFileHandle) {
  FileFixture f("Esc");
  f.file("TEN.TXT", ten_lines());
  f.state().set(L::kFileHandle, 0xFFFF);
  f.view("gA TEN.TXT");
  uint16_t handle = f.state().get(L::kFileHandle);
  EXPECT_GE(handle, 5);
  EXPECT_LT(handle, 0xFFFF);
  // The file was closed: the handle is free for the next open.
  f.state().set_byte(0x500, 'T');
  for (int i = 0; i < 7; ++i) f.state().set_byte(uint16_t(0x500 + i), uint8_t("TEN.TXT"[i]));
  f.state().set_byte(0x507, 0);
  EXPECT_EQ(platform::dos::open(*f.t.machine, {f.engine->segment(), 0x500}, platform::dos::kOpenRead).value, handle);
}

TEST(TextFileWindow, AFailedReadShowsAnEmptyWindow) {
  FileFixture f("Esc");
  f.file("TEN.TXT", ten_lines());
  platform::Machine& m = *f.t.machine;
  platform::FarPtr dos = m.interrupts().vector(0x21);
  m.interrupts().install({0xF000, 0x2100}, [&](platform::Registers& r) {
    if (r.ah() == 0x3F) {
      r.ax = 5;  // access denied
      r.carry = true;
      return;
    }
    m.interrupts().call(dos, r);
  });
  m.interrupts().set_vector(0x21, {0xF000, 0x2100});
  f.window(10, 5, 20, 4);
  f.view("gA TEN.TXT");
  EXPECT_EQ(f.rows(5, 10, 20, 4), Rows(4, std::string(20, ' ')));
  m.interrupts().set_vector(0x21, dos);
}

TEST(TextFileWindow, OnlyTheFirst65535BytesAreRead) {
  std::string bytes(65535, 'x');
  bytes += "\rTAIL";
  FileFixture f("End Down Esc");
  f.file("BIG.TXT", bytes);
  f.window(0, 0, 10, 2);
  f.view("gA BIG.TXT");
  // One line: the CR lies beyond what was read.
  EXPECT_EQ(f.rows(0, 0, 10, 2), (Rows{"xxxxxxxxxx", "xxxxxxxxxx"}));
}

TEST(TextFileWindow, AFileOfLineEndsOnlyScrollsToItsEnd) {
  // 65535 CRs are 65536 lines: more than 16 bits count.
  FileFixture f("End Esc", true);
  f.file("CR.TXT", std::string(65535, '\r'));
  f.window(10, 5, 20, 4);
  f.view("gA CR.TXT /S");
  ASSERT_EQ(screens_at_key_waits().size(), 2u);
  EXPECT_EQ(screens_at_key_waits()[1].substr(4 * 81 + 10, 19), " Line:65533 Col:1 .");
}

TEST(TextFileWindow, ABinaryFileStaysInTheWindow) {
  std::string bytes;
  uint32_t x = 12345;
  for (int i = 0; i < 70000; ++i) {
    x = x * 1103515245u + 12345u;
    bytes.push_back(char(x >> 16));
  }
  std::string keys = "End PgUp Right Right Right Down Down PgDn Left";
  for (int i = 0; i < 300; ++i) keys += " Right";
  FileFixture f(keys + " End Esc");
  f.file("BIN.DAT", bytes);
  f.window(30, 10, 20, 6);
  f.view("gB60000,65535 BIN.DAT /S");
  std::vector<uint8_t> screen = f.t.memory().read_block(platform::linear(TextFixture::kScreen, 0), 4000);
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      bool window = r >= 10 && r < 16 && c >= 30 && c < 50;
      // A status line beyond the 16 saved cells keeps its last characters.
      bool status_tail = r == 9 && c >= 46 && c < 52;
      if (status_tail) continue;
      if (!window) {
        EXPECT_EQ(screen[size_t((r * 80 + c) * 2)], '.') << r << "," << c;
      }
    }
  }
}

TEST(TextFileWindow, AWindowBeyondTheScreenEdgeIsCutThere) {
  FileFixture f("Esc");
  f.file("TEN.TXT", ten_lines());
  f.window(75, 23, 20, 10);
  std::vector<uint8_t> beyond = f.t.memory().read_block(platform::linear(TextFixture::kScreen, 4000), 4000);
  f.view("gA TEN.TXT /S");
  EXPECT_EQ(f.rows(22, 70, 10, 3), (Rows{"..........", ".....L0 ab", ".....L1 ab"}));
  EXPECT_EQ(f.t.memory().read_block(platform::linear(TextFixture::kScreen, 4000), 4000), beyond);
}

// The key wait's mouse and its Ctrl-C question reach the window as keys.
TEST(TextFileWindow, MouseMovesAndTheCtrlCAnswer) {
  struct Case {
    const char* keys;
    int top, shift;
  };
  const Case cases[] = {
      {"Down Down move:0,-40 wait:0.2 Esc", 1, 0},   // pushed up: Up
      {"move:0,40 wait:0.2 move:100,0 wait:0.2 Esc", 1, 1},  // down, then right
      {"Down click", 1, 0},                           // the left button: ENTER
      // The N that answers "Terminate job (Y/N)?" acts as Home.
      {"Down Right Ctrl-C n Esc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    FileFixture f(c.keys);
    f.state().set(L::kInputMouseState, 0x81);
    f.file("TEN.TXT", ten_lines());
    f.window(10, 5, 20, 4);
    f.view("gA TEN.TXT");
    EXPECT_EQ(f.rows(5, 10, 20, 4), window_over_ten_lines(c.top, c.shift));
  }
}

// In a whole run the command's blocks are free again when the program ends:
// DOS has as much left as after a run of a script of the same size whose
// lines do nothing.
TEST(TextFileWindow, AWholeRunGetsItsMemoryBack) {
  interp_test::RunSetup setup;
  setup.program = "chooser3";
  std::string text = ten_lines();
  setup.files = {{"TEN.TXT", std::vector<uint8_t>(text.begin(), text.end())}};
  setup.keys = "Right Esc";
  interp_test::ScriptRun with = interp_test::run_source("gA TEN.TXT /Q\ngA TEN.TXT\ngA MISSING.TXT\nQ\n", setup);
  interp_test::ScriptRun without = interp_test::run_source("\\A TEN.TXT /Q\n\\A TEN.TXT\n\\A MISSING.TXT\nQ\n", setup);
  ASSERT_TRUE(with.started) << with.error;
  EXPECT_EQ(with.largest_free_at_exit, without.largest_free_at_exit);
  EXPECT_EQ(with.var('\\'), without.var('\\'));
  EXPECT_EQ(with.rows[0], "0 abcdefghijklmnopqrstuvwxyz");
}

}  // namespace
