// "g": a text file in the CurrentWindow, scrolled by keys, with its options,
// status line, memory blocks and cursor.

#include <gtest/gtest.h>

#include "host/screen_dump.h"
#include "interp/core/layout.h"
#include "interp/core/startup.h"
#include "interp/modules/text_file_window.h"
#include "support/temp_dir.h"
#include "text_fixture.h"

namespace {

namespace L = interp::layout;
using interp_test::TextFixture;
using Rows = std::vector<std::string>;

// The BIOS key read, for builds of the tests where the engine's key wait is
// not linked in.
std::optional<platform::KeyCode> bios_key(interp::Engine& e) {
  platform::Registers r;
  r.ax = 0x0000;
  e.interrupt(0x16, r);
  return r.ax;
}

class FileFixture : public TextFixture {
 public:
  explicit FileFixture(const std::string& keys = "") : TextFixture("chooser3", keys) {
    t.machine->dos().drives().map(2, dir.path());
    t.machine->dos().drives().set_current_drive(2);
    if (!engine->links().wait_key) {
      interp::EngineTables tables = interp::tables_for(interp::program_build("chooser3")->modules);
      tables.links.wait_key = bios_key;
      engine = std::make_unique<interp::Engine>(*t.machine, kSegment, tables);
    }
    // The engine's way out restores these, as after start-up.
    state().set_far(L::kSavedInt21, t.machine->interrupts().vector(0x21));
    state().set_far(L::kSavedInt1B, t.machine->interrupts().vector(0x1B));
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
  EXPECT_EQ(f.state().byte(L::kKeyTimeout), 0);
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

}  // namespace
