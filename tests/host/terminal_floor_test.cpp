// The floor the front end's bytes are held against, checked on updates whose
// cheapest bytes can be counted by hand.

#include "support/terminal_floor.h"

#include <gtest/gtest.h>

namespace testing_support {
namespace {

constexpr int kColumns = 80;

host::Frame blank_frame(uint8_t attribute) {
  host::Frame f;
  f.cells.fill(uint16_t(0x20 | (attribute << 8)));
  f.cursor = host::CursorShape::hidden;
  return f;
}

void put(host::Frame& f, int row, int column, uint8_t ch, uint8_t attribute) {
  f.cells[size_t(row * kColumns + column)] = uint16_t(ch | (attribute << 8));
}

TEST(TerminalFloor, UpdatesCountedByHand) {
  host::Frame grey = blank_frame(0x07);
  struct Case {
    const char* what;
    host::Frame to;
    FloorTerminal terminal;
    long want;
  };
  std::vector<Case> cases;
  cases.push_back({"nothing changed", grey, {}, 0});
  {
    host::Frame f = grey;
    put(f, 0, 0, 'A', 0x07);
    cases.push_back({"a character at the home position: CSI H, A", f, {}, 4});
    put(f, 5, 10, 'B', 0x07);
    // CSI 6;11H and B after A: the move from column 1 of row 0 costs the same.
    cases.push_back({"and one at row 6, column 11", f, {}, 4 + 8});
  }
  {
    host::Frame f = grey;
    for (int c = 0; c < kColumns; ++c) put(f, 3, c, '-', 0x07);
    // CSI 4H, one dash and CSI 79b.
    cases.push_back({"a row of dashes, repeated", f, {}, 4 + 1 + 5});
    FloorTerminal no_repeat;
    no_repeat.repeat = false;
    cases.push_back({"the same written out", f, no_repeat, 4 + 80});
    for (int c = 0; c < kColumns; ++c) put(f, 3, c, 0xCD, 0x07);
    // REP takes one byte: the double lines (3 bytes of UTF-8 each) are
    // written out.
    cases.push_back({"a row of double lines", f, {}, 4 + 240});
  }
  {
    host::Frame f = grey;
    for (int c = 10; c < 20; ++c) put(f, 7, c, ' ', 0x17);
    // CSI 8;11H and ECH 10 (or a blank and CSI 9b), in a pen that may be
    // blue already: the pen a frame starts with is free.
    cases.push_back({"a blue stretch", f, {}, 7 + 5});
  }
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalFloor(c.terminal).update(grey, c.to), c.want) << c.what;
  }
}

TEST(TerminalFloor, AFirstFrameClearsInTheBackgroundOfItsBlanks) {
  host::Frame blue = blank_frame(0x17);
  // CSI 44m and CSI 2J; the cursor hidden (CSI ?25l).
  EXPECT_EQ(TerminalFloor().first_frame(blue), 5 + 4 + 6);
  FloorTerminal no_bce;
  no_bce.erase_in_pen = false;
  // Without back colour erase the blue is written: 80 blanks a row, in
  // blank and REP, after CR LF or a move.
  long written = TerminalFloor(no_bce).first_frame(blue);
  EXPECT_GT(written, 25 * 5);
  EXPECT_LT(written, 25 * 14);
}

TEST(TerminalFloor, RowsThatMoveUpCostOneScrollAndTheNewRow) {
  host::Frame before = blank_frame(0x07), after = blank_frame(0x07);
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 10; ++c) {
      put(before, r, c, uint8_t('a' + r), 0x07);
      if (r > 0) put(after, r - 1, c, uint8_t('a' + r), 0x07);
      put(after, 24, c, 'z', 0x07);
    }
  }
  TerminalFloor::Region region;
  // CSI S, CSI 25H, z and CSI 9b.
  EXPECT_EQ(TerminalFloor().update(before, after, &region), 3 + 5 + 1 + 4);
  EXPECT_EQ(region.top, 0);
  EXPECT_EQ(region.bottom, 24);
  // A row of two such updates sets the region once (CSI 1;25r).
  EXPECT_EQ(TerminalFloor().updates({before, after}), 13 + 7);
}

}  // namespace
}  // namespace testing_support
