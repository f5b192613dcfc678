// ">": the cursor size in scan lines on colour and monochrome displays, the
// position fields relative to the cursor, and F.

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "interp/modules/cursor.h"

namespace interp_test {
namespace {

namespace L = interp::layout;

struct CursorCase {
  const char* name;
  const char* line;  // after ">"
  bool mono;
  uint8_t size;      // cursor_size after the line
  uint16_t shape;    // start line high byte, end line low byte
  uint8_t row, column;
};

// The cursor starts at row 3, column 5, with cursor_size 1.
const CursorCase kCursorCases[] = {
    {">2 moves and shows with the size", "212,0", false, 1, 0x0607, 12, 0},
    {">2 alone shows the cursor where it is", "2", false, 1, 0x0607, 3, 5},
    {"nothing after the letter", "", false, 1, 0x0607, 3, 5},
    {"size 0 hides without moving", "A0", false, 0, 0x2000, 3, 5},
    {"size 9 is 1", "A9", false, 1, 0x0607, 3, 5},
    {"size 3 in colour", "A3", false, 3, 0x0407, 3, 5},
    {"size 3 in monochrome", "A3", true, 3, 0x090C, 3, 5},
    {"size 7 in colour is a block", "A7", false, 7, 0x0007, 3, 5},
    {"size 7 in monochrome", "A7", true, 7, 0x050C, 3, 5},
    {"size 1 in monochrome", "A1,0,0", true, 1, 0x0B0C, 0, 0},
    {"an empty size keeps it; relative position", "A,+1,-1", false, 1, 0x0607, 4, 4},
    {"a digit variant is skipped as the variant", "35,6", false, 5, 0x0207, 6, 5},
    {"positions are not limited to the window", "2+20,+70", false, 1, 0x0607, 23, 75},
};

TEST(Cursor, Cases) {
  for (const CursorCase& c : kCursorCases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    f.state().set(L::kDisplaySegment, c.mono ? platform::kMonoSegment : platform::kColourSegment);
    f.state().set(L::kCursorSize, 1);
    f.t.machine->video().set_cursor(0, {3, 5});
    std::string line = c.line;
    f.set_line(std::vector<uint8_t>(line.begin(), line.end()));
    interp::cmd_cursor(*f.engine);
    EXPECT_EQ(f.state().get(L::kCursorSize), c.size);
    EXPECT_EQ(f.t.machine->video().cursor_shape(), c.shape);
    platform::CursorPosition at = f.t.machine->video().cursor(0);
    EXPECT_EQ(at.row, c.row);
    EXPECT_EQ(at.column, c.column);
    EXPECT_EQ(f.state().variable_low('F'), c.row);
  }
}

TEST(Cursor, TheCursorOfTheDisplayPageMoves) {
  platform::MachineConfig config;
  config.page = 1;
  EngineFixture f;
  f.state().set(L::kDisplaySegment, 0xB900);
  f.state().set(L::kDisplayPage, 1);
  f.t.machine->video().set_cursor(0, {1, 1});
  f.t.machine->video().set_cursor(1, {2, 2});
  f.set_line({'2', '+', '1', ',', '+', '1'});
  interp::cmd_cursor(*f.engine);
  EXPECT_EQ(f.t.machine->video().cursor(1), (platform::CursorPosition{3, 3}));
  EXPECT_EQ(f.t.machine->video().cursor(0), (platform::CursorPosition{1, 1}));
}

}  // namespace
}  // namespace interp_test
