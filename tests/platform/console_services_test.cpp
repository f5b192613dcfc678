// Console output through DOS and its Ctrl-C check.

#include <gtest/gtest.h>

#include "support/table_cases.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TestMachine;

struct CtrlCWatcher {
  int calls = 0;
  void install(Machine& m) {
    FarPtr at{0x3000, 0};
    m.interrupts().install(at, [this](Registers&) { ++calls; });
    m.interrupts().set_vector(0x23, at);
  }
};

TEST(ConsoleServices, StringOutputStopsAtTheDollarAndScrolls) {
  TestMachine t;
  t.machine->video().set_cursor(0, {24, 0});
  t.memory().write_string(linear(0x2000, 0), "AB\r\nC$D");
  Registers r;
  r.ax = 0x0900;
  r.ds = 0x2000;
  t.machine->interrupt(0x21, r);
  EXPECT_EQ(t.memory().read8(linear(0xB800, 23 * 160)), 'A');
  EXPECT_EQ(t.memory().read8(linear(0xB800, 24 * 160)), 'C');
  EXPECT_EQ(t.memory().read8(linear(0xB800, 24 * 160 + 2)), ' ');
  EXPECT_EQ(t.machine->video().cursor(0), (CursorPosition{24, 1}));
}

TEST(ConsoleServices, CtrlCInTheBufferRaisesInterrupt23DuringOutput) {
  TestMachine t("Ctrl-C");
  CtrlCWatcher watcher;
  watcher.install(*t.machine);
  Registers r;
  r.ax = 0x0200;
  r.dx = 'x';
  t.machine->interrupt(0x21, r);
  EXPECT_EQ(watcher.calls, 1);
  EXPECT_EQ(t.machine->keyboard().buffered(), 0);
  EXPECT_EQ(t.memory().read8(linear(0xB800, 0)), '^');
}

TEST(ConsoleServices, BreakCheckingDecidesWhetherOtherCallsLookForCtrlC) {
  struct Case {
    bool checking;
    int expected_calls;
  };
  const Case cases[] = {{false, 0}, {true, 1}};
  testing_support::for_each_case(cases, [](const Case& c) {
    TestMachine t("Ctrl-C");
    CtrlCWatcher watcher;
    watcher.install(*t.machine);
    Registers set;
    set.ax = 0x3301;
    set.dx = c.checking ? 1 : 0;
    t.machine->interrupt(0x21, set);
    Registers r;
    r.ax = 0x2C00;  // get time: no character I/O
    t.machine->interrupt(0x21, r);
    EXPECT_EQ(watcher.calls, c.expected_calls) << c.checking;
  });
}

TEST(ConsoleServices, DefaultCtrlCHandlerEndsTheProgram) {
  TestMachine t("Ctrl-C");
  Registers r;
  r.ax = 0x0200;
  r.dx = 'x';
  EXPECT_THROW(t.machine->interrupt(0x21, r), ProcessExit);
}

}  // namespace
}  // namespace platform
