#include "host/scripted_host.h"

#include <gtest/gtest.h>

#include "platform/dos/dos_calls.h"
#include "support/test_machine.h"

namespace host {
namespace {

using testing_support::TestMachine;

TEST(ScriptedHost, KeysBeforeTheFirstWaitAreTypedAheadUpToTheBuffer) {
  std::string keys;
  for (int i = 0; i < 20; ++i) keys += "a ";
  TestMachine t(keys);
  t.machine->keyboard().key_ready();
  EXPECT_EQ(t.machine->keyboard().buffered(), 15);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(t.machine->keyboard().read_key(), 0x1E61);
}

TEST(ScriptedHost, TimedWaitRunsOutBeforeALaterKey) {
  TestMachine t("wait:5 Esc");
  t.machine->idle(platform::IdleHint::until(2000000));
  EXPECT_FALSE(t.machine->keyboard().key_ready());
  EXPECT_GE(t.host.now(), 2000000u);
  EXPECT_LT(t.host.now(), 5000000u);
  t.machine->idle(platform::IdleHint::until_input());
  EXPECT_EQ(t.machine->keyboard().key_ready(), 0x011B);
}

TEST(ScriptedHost, AWaitForInputWithAKeyTypedDoesNotSleep) {
  for (platform::IdleHint hint : {platform::IdleHint::until_input(), platform::IdleHint::until(5000000)}) {
    TestMachine t("Down Esc", {}, default_script_clock(), 2);
    EXPECT_EQ(t.machine->keyboard().read_key(), 0x5000);
    platform::Micros before = t.host.now();
    // Esc came with Down: the idle call returns with it still to be read.
    EXPECT_NO_THROW(t.machine->idle(hint));
    EXPECT_EQ(t.host.now(), before);
    EXPECT_EQ(t.machine->keyboard().read_key(), 0x011B);
  }
}

TEST(ScriptedHost, AnIdleCallWithoutHintSleepsOneTick) {
  TestMachine t("wait:5 Esc");
  platform::dos::idle(*t.machine);
  EXPECT_GT(t.host.now(), 50000u);
  EXPECT_LT(t.host.now(), 60000u);
}

TEST(ScriptedHost, StopsAtTheFirstKeyPollAfterTheIdleTime) {
  TestMachine t("Esc wait:1", {}, default_script_clock(), 2);
  EXPECT_EQ(t.machine->keyboard().read_key(), 0x011B);
  t.machine->idle(platform::IdleHint::until(2500000));
  EXPECT_NO_THROW(t.machine->keyboard().key_ready());
  EXPECT_THROW(t.machine->keyboard().read_key(), platform::HostStop);
  EXPECT_GT(t.host.now(), 3000000u);
}

TEST(ScriptedHost, KeysTypedAheadAreReadBeforeTheRunStops) {
  TestMachine t("Down Down Down", {}, default_script_clock(), 0);
  t.machine->keyboard().key_ready();
  t.host.clock_polled();  // time moves past the end of the script
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.machine->keyboard().read_key(), 0x5000);
  EXPECT_THROW(t.machine->keyboard().read_key(), platform::HostStop);
}

TEST(ScriptedHost, AProgramThatNeverReadsItsKeysStillStops) {
  TestMachine t("Down", {}, default_script_clock(), 0);
  t.host.clock_polled();
  EXPECT_THROW(
      for (;;) t.machine->keyboard().key_ready(), platform::HostStop);
  EXPECT_EQ(t.machine->keyboard().buffered(), 1);
}

TEST(ScriptedHost, MouseEventsReachTheDriver) {
  TestMachine t("move:16,-8 down wait:1 up");
  t.machine->keyboard().key_ready();
  EXPECT_EQ(t.machine->mouse().x(), 336);
  EXPECT_EQ(t.machine->mouse().y(), 92);
  EXPECT_TRUE(t.machine->mouse().left_down());
  t.machine->idle(platform::IdleHint::until_input());
  EXPECT_FALSE(t.machine->mouse().left_down());
}

TEST(ScriptedHost, ClockParsing) {
  auto c = parse_clock("2000-03-01 09:15:30");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->year, 2000);
  EXPECT_EQ(c->second, 30);
  EXPECT_FALSE(parse_clock("2000-13-01 09:15:30"));
  EXPECT_FALSE(parse_clock("yesterday"));
}

}  // namespace
}  // namespace host
