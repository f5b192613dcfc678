#include <gtest/gtest.h>

#include "platform/bios/bios_data_area.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TestMachine;

TEST(Keyboard, BufferHoldsFifteenKeysInOrder) {
  TestMachine t;
  KeyboardBios& kb = t.machine->keyboard();
  for (int i = 0; i < kKeyBufferCapacity; ++i) EXPECT_TRUE(kb.push(KeyCode(0x1E00 + i)));
  EXPECT_FALSE(kb.push(0x1234));
  EXPECT_EQ(kb.buffered(), 15);
  for (int i = 0; i < kKeyBufferCapacity; ++i) EXPECT_EQ(kb.read_key(), KeyCode(0x1E00 + i));
  EXPECT_FALSE(kb.key_ready().has_value());
}

TEST(Keyboard, InterruptFunctionsReportReadinessThroughTheZeroFlag) {
  TestMachine t;
  Registers r;
  r.ax = 0x0100;
  t.machine->interrupt(0x16, r);
  EXPECT_TRUE(r.zero);
  t.machine->keyboard().push(0x011B);
  r.ax = 0x0100;
  t.machine->interrupt(0x16, r);
  EXPECT_FALSE(r.zero);
  EXPECT_EQ(r.ax, 0x011B);
  r.ax = 0x0000;
  t.machine->interrupt(0x16, r);
  EXPECT_EQ(r.ax, 0x011B);
}

TEST(Keyboard, ReadingWaitsForTheScriptedKey) {
  TestMachine t("wait:2.5 Esc");
  EXPECT_EQ(t.machine->keyboard().read_key(), 0x011B);
  EXPECT_GE(t.host.now(), 2500000u);
}

TEST(Video, ColourPagesAndMonochromeSegments) {
  TestMachine colour;
  EXPECT_EQ(colour.machine->video().display_segment(), 0xB800);
  MachineConfig paged;
  paged.page = 1;
  TestMachine page1("", paged);
  EXPECT_EQ(page1.machine->video().display_segment(), 0xB900);
  Registers r;
  r.ax = 0x0F00;
  page1.machine->interrupt(0x10, r);
  EXPECT_EQ(r.al(), 3);
  EXPECT_EQ(r.bh(), 1);
  MachineConfig mono;
  mono.monochrome = true;
  TestMachine m("", mono);
  EXPECT_EQ(m.machine->video().display_segment(), 0xB000);
  r.ax = 0x0F00;
  m.machine->interrupt(0x10, r);
  EXPECT_EQ(r.al(), 7);
  EXPECT_EQ(m.memory().get(bda::kStart, bda::kCrtPort), 0x3B4);
}

TEST(Video, CursorPositionIsKeptPerPage) {
  TestMachine t;
  Registers r;
  r.ax = 0x0200;
  r.bx = 0x0200;  // page 2
  r.dx = 0x0A05;
  t.machine->interrupt(0x10, r);
  r = {};
  r.ax = 0x0300;
  r.bx = 0x0000;
  t.machine->interrupt(0x10, r);
  EXPECT_EQ(r.dx, 0x0000);
  r = {};
  r.ax = 0x0300;
  r.bx = 0x0200;
  t.machine->interrupt(0x10, r);
  EXPECT_EQ(r.dx, 0x0A05);
  EXPECT_EQ(r.cx, 0x0607);
}

TEST(Video, TeletypeBellBeepsAndWritesNothing) {
  TestMachine t;
  auto before = t.memory().read_block(linear(0xB800, 0), kScreenBytes);
  Registers r;
  r.ax = 0x0E07;
  t.machine->interrupt(0x10, r);
  EXPECT_EQ(t.host.beeps(), 1);
  EXPECT_EQ(t.memory().read_block(linear(0xB800, 0), kScreenBytes), before);
  EXPECT_EQ(t.machine->video().cursor(0), (CursorPosition{0, 0}));
}

TEST(Video, TeletypeWrapsAndScrollsTheLastLine) {
  TestMachine t;
  VideoBios& v = t.machine->video();
  v.set_cursor(0, {24, 79});
  t.memory().write8(linear(0xB800, 0), 'T');  // top-left, scrolled away
  t.memory().write8(linear(0xB800, 160), 'S');
  v.teletype('X', 0);
  EXPECT_EQ(v.cursor(0), (CursorPosition{24, 0}));
  EXPECT_EQ(t.memory().read8(linear(0xB800, 0)), 'S');
  EXPECT_EQ(t.memory().read8(linear(0xB800, 23 * 160 + 158)), 'X');
  EXPECT_EQ(t.memory().read8(linear(0xB800, 24 * 160)), ' ');
  v.teletype('\r', 0);
  v.teletype('\n', 0);
  EXPECT_EQ(v.cursor(0), (CursorPosition{24, 0}));
}

TEST(Video, ScrollingAWindowMovesOnlyItsCells) {
  TestMachine t;
  VideoBios& v = t.machine->video();
  auto put = [&](int row, int col, uint8_t c) {
    t.memory().write8(linear(0xB800, uint16_t(row * 160 + col * 2)), c);
  };
  auto at = [&](int row, int col) { return t.memory().read8(linear(0xB800, uint16_t(row * 160 + col * 2))); };
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 4; ++col) put(row, col, uint8_t('a' + row));
  }
  v.scroll_up(0, 1, 0x1E, 1, 1, 3, 2);  // rows 1-3, columns 1-2
  EXPECT_EQ(at(1, 1), 'c');
  EXPECT_EQ(at(2, 2), 'd');
  EXPECT_EQ(at(3, 1), ' ');
  EXPECT_EQ(t.memory().read8(linear(0xB800, 3 * 160 + 3)), 0x1E);
  EXPECT_EQ(at(1, 0), 'b');  // outside the window
  EXPECT_EQ(at(4, 1), 'e');
  v.scroll_down(0, 2, 0x07, 0, 0, 4, 0);  // column 0, rows 0-4
  EXPECT_EQ(at(2, 0), 'a');
  EXPECT_EQ(at(4, 0), 'c');
  EXPECT_EQ(at(1, 0), ' ');
}

TEST(Timer, TicksAndDateFollowTheClock) {
  TestMachine t("", {}, WallClock{2000, 2, 29, 12, 30, 15});
  DateTime now = t.machine->timer().now();
  EXPECT_EQ(now.year, 2000);
  EXPECT_EQ(now.month, 2);
  EXPECT_EQ(now.day, 29);
  EXPECT_EQ(now.day_of_week, 2);  // a Tuesday
  EXPECT_EQ(now.hour, 12);
  EXPECT_EQ(now.minute, 30);
  EXPECT_EQ(now.second, 15);
  uint32_t ticks = t.machine->timer().ticks();
  EXPECT_NEAR(double(ticks), (12 * 3600 + 30 * 60 + 15) * 18.2065, 2.0);
  EXPECT_EQ(t.memory().get(bda::kStart, bda::kTickCount), ticks);
}

TEST(Timer, DosTimeStartsAtTheClockAndMovesInTicks) {
  TestMachine t("", {}, WallClock{1994, 3, 1, 13, 45, 30});
  DateTime start = t.machine->timer().now();
  EXPECT_EQ(start.hour, 13);
  EXPECT_EQ(start.minute, 45);
  EXPECT_EQ(start.second, 30);
  EXPECT_EQ(start.hundredths, 0);
  t.machine->idle(IdleHint::until(1000000));
  DateTime later = t.machine->timer().now();
  // Eighteen whole ticks have passed: 98 hundredths.
  EXPECT_EQ(later.second, 30);
  EXPECT_EQ(later.hundredths, 98);
}

TEST(Timer, DosTimeCrossesMidnightIntoTheNextDay) {
  TestMachine t("wait:2", {}, WallClock{1999, 12, 31, 23, 59, 59});
  t.machine->keyboard().key_ready();
  t.machine->idle(IdleHint::until(3000000));
  DateTime now = t.machine->timer().now();
  EXPECT_EQ(now.year, 2000);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.second, 1);
}

TEST(Mouse, DriverAnswersResetAndClampsMotion) {
  TestMachine t;
  Registers r;
  t.machine->interrupt(0x33, r);
  EXPECT_EQ(r.ax, 0xFFFF);
  t.machine->mouse().move_by(-1000, 500);
  r.ax = 3;
  t.machine->interrupt(0x33, r);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 199);
  r.ax = 4;
  r.cx = 319;
  r.dx = 100;
  t.machine->interrupt(0x33, r);
  t.machine->mouse().move_by(8, -8);
  r.ax = 3;
  t.machine->interrupt(0x33, r);
  EXPECT_EQ(r.cx, 327);
  EXPECT_EQ(r.dx, 92);
}

TEST(Mouse, WithoutADriverResetAnswersZero) {
  MachineConfig config;
  config.mouse = false;
  TestMachine t("", config);
  Registers r;
  t.machine->interrupt(0x33, r);
  EXPECT_EQ(r.ax, 0);
}

// The display status register: the retrace bit comes once a frame, a
// retrace missed between two reads is still reported, and reads advance the
// scripted clock so a busy loop ends.
TEST(Video, RetraceStatusFollowsMachineTime) {
  TestMachine t("wait:1");
  Machine& m = *t.machine;
  t.machine->keyboard().key_ready();
  m.idle(IdleHint::until(5 * VideoBios::kFrameMicros + 1000));  // well inside a frame
  EXPECT_EQ(m.port_in(kColourStatusPort) & 0x08, 0x08);       // the retrace of this frame was missed
  EXPECT_EQ(m.port_in(kColourStatusPort) & 0x08, 0x00);
  int reads = 1;
  while ((m.port_in(kColourStatusPort) & 0x08) == 0) ++reads;
  EXPECT_EQ(m.now() / VideoBios::kFrameMicros, 6u);
  EXPECT_LT(m.now() % VideoBios::kFrameMicros, VideoBios::kRetraceMicros);
  EXPECT_GT(reads, 100);
  EXPECT_NE(m.port_in(kMonoStatusPort), 0xFF);
  EXPECT_EQ(m.port_in(0x3DB), 0xFF);  // nothing else answers
}

// A front end learns when the next change of the status is due, so it can
// sleep through a retrace wait without slowing it to the timer tick.
TEST(Video, StatusReadsTellTheHostWhenTheNextChangeIsDue) {
  struct Recorder : host::ScriptedHost {
    using ScriptedHost::ScriptedHost;
    void display_polled(Micros next) override {
      seen.push_back({now(), next});
      ScriptedHost::display_polled(next);
    }
    std::vector<std::pair<Micros, Micros>> seen;
  };
  Recorder host(TestMachine::parse("wait:1"), host::default_script_clock(), 60000000);
  Machine m({}, host);
  host.attach(m);
  m.keyboard().key_ready();
  m.idle(IdleHint::until(3 * VideoBios::kFrameMicros + 10));  // inside a retrace pulse
  m.port_in(kColourStatusPort);
  m.idle(IdleHint::until(4 * VideoBios::kFrameMicros + 1000));  // after it
  m.port_in(kColourStatusPort);
  ASSERT_EQ(host.seen.size(), 2u);
  EXPECT_EQ(host.seen[0].second, 3 * VideoBios::kFrameMicros + VideoBios::kRetraceMicros);
  EXPECT_EQ(host.seen[1].second, 5 * VideoBios::kFrameMicros);
}

}  // namespace
}  // namespace platform
