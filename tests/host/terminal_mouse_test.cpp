#include "host/terminal_mouse.h"

#include <gtest/gtest.h>

#include "platform/bios/bios_calls.h"
#include "support/test_machine.h"

namespace host {
namespace {

using A = MouseReport::Action;

TEST(TerminalMouse, ReportsMoveThePointerByTheirMotionAndSetTheLeftButton) {
  struct Step {
    MouseReport report;
    int x, y;
    bool left;
  };
  const Step steps[] = {
      {{40, 12, A::motion, -1}, 320, 100, false},  // where the driver starts
      {{41, 12, A::motion, -1}, 328, 100, false},
      {{41, 14, A::press, 0}, 328, 116, true},
      {{45, 14, A::motion, 0}, 360, 116, true},    // dragged
      {{45, 14, A::release, 0}, 360, 116, false},
      {{0, 0, A::motion, -1}, 0, 4, false},        // stopped by the edge in x
      {{0, 0, A::press, 2}, 0, 4, false},          // the right button
      {{79, 24, A::wheel, 0}, 632, 196, false},
      {{10, 3, A::press, 0}, 80, 28, true},
      {{10, 3, A::release, -1}, 80, 28, false},    // X10: "a button went up"
  };
  testing_support::TestMachine t;
  platform::MouseDriver& driver = t.machine->mouse();
  TerminalMouse mouse;
  int i = 0;
  for (const Step& s : steps) {
    mouse.apply(s.report, driver);
    EXPECT_EQ(driver.x(), s.x) << "step " << i;
    EXPECT_EQ(driver.y(), s.y) << "step " << i;
    EXPECT_EQ(driver.left_down(), s.left) << "step " << i;
    ++i;
  }
}

TEST(TerminalMouse, APositionSetByTheProgramMovesOnFromThere) {
  testing_support::TestMachine t;
  platform::MouseDriver& driver = t.machine->mouse();
  TerminalMouse mouse;
  mouse.apply({40, 12, A::motion, -1}, driver);
  platform::bios::set_mouse_position(*t.machine, 8, 16);
  mouse.apply({42, 11, A::motion, -1}, driver);
  EXPECT_EQ(driver.x(), 24);
  EXPECT_EQ(driver.y(), 8);
  // Pushed against the edge, the pointer stays in the driver's range.
  mouse.apply({0, 0, A::motion, -1}, driver);
  EXPECT_EQ(driver.x(), 0);
  EXPECT_EQ(driver.y(), 0);
}

// The buttons as the program reads them (function 3).
int buttons_read(platform::Machine& m) { return platform::bios::mouse_state(m).buttons; }

TEST(TerminalMouse, AClickThatCameInOneReadIsSeenDownThenUp) {
  testing_support::TestMachine t;
  platform::MouseDriver& driver = t.machine->mouse();
  TerminalMouse mouse;
  platform::Micros now = 1000;
  // Press and release of the left button, then of the right, all at once.
  for (const MouseReport& r : {MouseReport{40, 12, A::press, 0}, MouseReport{40, 12, A::release, 0},
                               MouseReport{41, 12, A::press, 2}, MouseReport{41, 12, A::release, 2}}) {
    mouse.push(r);
  }
  EXPECT_TRUE(mouse.deliver(driver, now));
  // Polled again before the program has looked: the press stays.
  EXPECT_FALSE(mouse.deliver(driver, now));
  EXPECT_EQ(mouse.held_until(), now + TerminalMouse::kHoldMicros);
  const int reads[] = {1, 0, 2, 0, 0};
  for (int want : reads) {
    mouse.deliver(driver, now);
    EXPECT_EQ(buttons_read(*t.machine), want);
  }
  EXPECT_EQ(driver.x(), 328);
  EXPECT_FALSE(mouse.held_until());
}

TEST(TerminalMouse, AReportHeldForAProgramThatDoesNotReadGoesAfterAWhile) {
  testing_support::TestMachine t;
  platform::MouseDriver& driver = t.machine->mouse();
  TerminalMouse mouse;
  mouse.push({40, 12, A::press, 0});
  mouse.push({40, 12, A::release, 0});
  mouse.push({45, 12, A::motion, -1});
  mouse.deliver(driver, 0);
  EXPECT_TRUE(driver.left_down());
  mouse.deliver(driver, TerminalMouse::kHoldMicros - 1);
  EXPECT_TRUE(driver.left_down());
  EXPECT_TRUE(mouse.deliver(driver, TerminalMouse::kHoldMicros));
  EXPECT_FALSE(driver.left_down());
  // The release changed the button too: the motion after it waits its turn.
  EXPECT_EQ(driver.x(), 320);
  EXPECT_TRUE(mouse.deliver(driver, 2 * TerminalMouse::kHoldMicros));
  EXPECT_EQ(driver.x(), 360);
}

}  // namespace
}  // namespace host
