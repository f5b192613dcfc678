#include "host/frame_capture.h"

#include <gtest/gtest.h>

#include "platform/bios/bios_calls.h"
#include "support/table_cases.h"
#include "support/test_machine.h"

namespace host {
namespace {

TEST(FrameCapture, TheActivePageWithItsCursorAndShape) {
  struct Case {
    bool mono;
    uint8_t page;
    uint16_t shape;
    CursorShape want_shape;
  };
  const Case cases[] = {
      {false, 0, 0x0607, CursorShape::underline},
      {false, 3, 0x0007, CursorShape::block},
      {true, 0, 0x2000, CursorShape::hidden},
  };
  testing_support::for_each_case(cases, [](const Case& c) {
    platform::MachineConfig config;
    config.monochrome = c.mono;
    config.page = c.page;
    testing_support::TestMachine t("", config);
    platform::Machine& m = *t.machine;
    uint16_t segment = c.mono ? 0xB000 : uint16_t(0xB800 + c.page * 0x100);
    m.memory().write16(platform::linear(segment, (2 * 80 + 5) * 2), 0x1E41);
    m.video().set_cursor(m.video().active_page(), {7, 9});
    m.video().set_cursor_shape(c.shape);

    Frame f = capture_frame(m, false);
    EXPECT_EQ(f.mono, c.mono);
    EXPECT_EQ(f.cells[2 * 80 + 5], 0x1E41) << "page " << int(c.page);
    EXPECT_EQ(f.cells[0], 0x0720);
    EXPECT_EQ(f.cursor_row, 7);
    EXPECT_EQ(f.cursor_column, 9);
    EXPECT_EQ(f.cursor, c.want_shape);
  });
}

TEST(FrameCapture, TheShownMousePointerInvertsItsCell) {
  testing_support::TestMachine t;
  platform::Machine& m = *t.machine;
  platform::bios::show_mouse_pointer(m);  // it sits at 320,100, cell 40,12
  EXPECT_EQ(capture_frame(m, true).cells[12 * 80 + 40], 0x7020);
  EXPECT_EQ(capture_frame(m, false).cells[12 * 80 + 40], 0x0720);
  platform::bios::hide_mouse_pointer(m);
  EXPECT_EQ(capture_frame(m, true).cells[12 * 80 + 40], 0x0720);
}

TEST(FrameCapture, TheStampChangesWithWhatTheFrameShows) {
  testing_support::TestMachine t;
  platform::Machine& m = *t.machine;
  FrameStamp before = stamp_frame(m, true);
  EXPECT_EQ(stamp_frame(m, true), before);
  // Cells written with what they hold already (a box drawn again) change nothing.
  m.memory().write16(platform::linear(0xB800, 0), 0x0720);
  EXPECT_EQ(stamp_frame(m, true), before);
  m.memory().write16(platform::linear(0xB800, 0), 0x0741);
  FrameStamp written = stamp_frame(m, true);
  EXPECT_NE(written, before);
  m.video().set_cursor(0, {3, 4});
  FrameStamp moved = stamp_frame(m, true);
  EXPECT_NE(moved, written);
  m.video().set_cursor_shape(0x2000);
  EXPECT_NE(stamp_frame(m, true), moved);
  FrameStamp hidden = stamp_frame(m, true);
  platform::bios::show_mouse_pointer(m);
  EXPECT_NE(stamp_frame(m, true), hidden);
  EXPECT_EQ(stamp_frame(m, false), hidden);
}

}  // namespace
}  // namespace host
