// Key waits: "A" with keys, timeouts in virtual time, the flush, the mouse as
// arrow keys and ENTER, the Ctrl-C question; and wait_key's state.

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "interp/core/layout.h"
#include "interp/modules/key_input.h"
#include "script_run.h"

namespace interp_test {
namespace {

namespace L = interp::layout;

RunSetup with_keys(const char* keys) {
  RunSetup setup;
  setup.keys = keys;
  return setup;
}

struct WaitCase {
  const char* name;
  const char* source;
  const char* keys;
  std::vector<std::string> rows;  // the screen's text rows
  bool mouse = true;
  const char* clock = "1994-03-01 09:00:00";
};

// "@" lines show the variables after the waits: A (result), G (last scan
// code) and the clock O:N:M as the run loop refreshed it. The DOS time moves
// in whole ticks, so keys come half-way through a second. G keeps the scan
// code of Ctrl-C: the answer to the question is read by the question.
const WaitCase kWaitCases[] = {
    {"AA gives the scan code", "AA5\n@%{VAR}A% %{VAR}G%\n", "q", {"16 16"}},
    {"AB gives the character upper-cased", "AB5\n@%{VAR}A% %{VAR}G%\n", "q", {"81 16"}},
    {"another variant works as AA", "AX\n@%{VAR}A%\n", "q", {"16"}},
    {"a line ending after A waits as AA", "A\n@%{VAR}A%\n", "q", {"16"}},
    {"AB with an arrow key gives 0", "AB\n@%{VAR}A% %{VAR}G%\n", "Up", {"0 72"}},
    {"AB with Enter gives 13", "AB\n@%{VAR}A%\n", "Enter", {"13"}},
    {"AB with a click gives 13, G unchanged", "AB\n@%{VAR}A% %{VAR}G%\n", "wait:1 click", {"13 0"}},
    {"a timeout gives 0 after the seconds", "AA2\n@%{VAR}A% %{VAR}N%:%{VAR}M%\n", "", {"0 0:2"}},
    {"a relative field adds to the last timeout", "AA2\nAA+1\n@%{VAR}A% %{VAR}N%:%{VAR}M%\n", "",
     {"0 0:5"}},
    {"an empty field waits without limit", "AA2\nAA\n@%{VAR}A% %{VAR}N%:%{VAR}M%\n", "wait:100.5 z",
     {"44 1:40"}},
    {"a key before the timeout ends the wait", "AA9\n@%{VAR}A% %{VAR}N%:%{VAR}M%\n", "wait:3.5 z",
     {"44 0:3"}},
    {"a wait of 90 seconds", "AA90\n@%{VAR}N%:%{VAR}M%\n", "wait:300", {"1:30"}},
    {"a wait across midnight", "AA5\n@%{VAR}O%:%{VAR}N%:%{VAR}M%\n", "", {"0:0:3"}, true,
     "1994-03-01 23:59:58"},
    {"a wait of 255 seconds", "AA255\n@%{VAR}N%:%{VAR}M%\n", "wait:300", {"4:15"}},
    {"the AND token makes the field empty: no limit", "AA2\nAA{AND}5\n@%{VAR}A% %{VAR}N%:%{VAR}M%\n",
     "wait:30.5 z", {"44 0:30"}},
    {"AA0 empties the buffer, A and the timeout stay",
     "AA9\nAA0\nAA1\n@%{VAR}A% %{VAR}G% %{VAR}N%:%{VAR}M%\n", "x a b c", {"0 46 0:1"}},
    {"the flush leaves A", "AA9\nAA0\n@%{VAR}A% %{VAR}G%\n", "x a b c", {"45 46"}},
    {"AA256 empties the buffer", "AA256\nAA1\n@%{VAR}A% %{VAR}G%\n", "a b", {"0 48"}},
    {"mouse right, then left from the home x", "AA\nAA\n@%{VAR}A%\n", "move:81,0 wait:1 move:-100,0",
     {"75"}},
    {"mouse right gives Right", "AA\n@%{VAR}A%\n", "move:81,0", {"77"}},
    {"mouse not far enough gives nothing", "AA1\n@%{VAR}A%\n", "move:59,0", {"0"}},
    {"mouse up", "AA\n@%{VAR}A%\n", "move:0,-21", {"72"}},
    {"mouse down", "AA\n@%{VAR}A%\n", "move:0,16", {"80"}},
    {"mouse up, then down from the home y", "AA\nAA\n@%{VAR}A%\n", "move:0,-21 wait:1 move:0,16", {"80"}},
    {"horizontal moves win", "AA\n@%{VAR}A%\n", "move:100,-50", {"77"}},
    {"a click gives Enter", "AA\n@%{VAR}A%\n", "wait:1 click", {"28"}},
    {"a held button gives one Enter", "AA\nAA1\n@%{VAR}A%\n", "wait:1 down wait:0.5 up", {"0"}},
    {"a held button still moves", "AA\nAA\n@%{VAR}A%\n", "wait:1 down move:100,0", {"77"}},
    {"a button held at start-up gives no Enter", "AA1\n@%{VAR}A%\n", "down", {"0"}},
    {"after a release the next press is Enter", "AA\nAA\n@%{VAR}A%\n", "wait:1 click wait:1 click", {"28"}},
    {"the keyboard comes before the mouse", "AA\n@%{VAR}A%\n", "wait:1 move:100,0 z", {"44"}},
    {"no mouse: moves give nothing", "AA1\n@%{VAR}A%\n", "move:100,0 click", {"0"}, false},
    {"Ctrl-C answered n gives the N key", "AA\n@%{VAR}A% %{VAR}G%\n", "Ctrl-C n",
     {"", "Terminate job (Y/N)?49 46"}},
    {"Ctrl-C asks again after another key", "AB\n@%{VAR}A%\n", "Ctrl-C x N",
     {"", "Terminate job (Y/N)?", "Terminate job (Y/N)?78"}},
};

TEST(KeyWait, Cases) {
  for (const WaitCase& c : kWaitCases) {
    SCOPED_TRACE(c.name);
    RunSetup setup;
    setup.keys = c.keys;
    setup.config.mouse = c.mouse;
    setup.clock = *host::parse_clock(c.clock);
    ScriptRun run = run_source(c.source, setup);
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(text_rows(run), c.rows);
  }
}

TEST(KeyWait, TimeoutKeepsItsValue) {
  RunSetup setup;
  ScriptRun run = run_source("AA2\nAA+1\n", setup);
  EXPECT_EQ(run.get(L::kKeyTimeout), 3);
  ScriptRun none = run_source("AA2\nAA\n", with_keys("wait:3 z"));
  EXPECT_EQ(none.get(L::kKeyTimeout), 0);
  ScriptRun flush = run_source("AA7\nAA0\n", with_keys("z"));
  EXPECT_EQ(flush.get(L::kKeyTimeout), 7);
}

TEST(KeyWait, CtrlCAnsweredYEndsWithA) {
  RunSetup setup;
  setup.keys = "q Ctrl-C y";
  ScriptRun run = run_source("AA\nAA\n@not reached\n", setup);
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.exit_code, 0x10);
  EXPECT_EQ(text_rows(run), (std::vector<std::string>{"", "Terminate job (Y/N)?"}));
  EXPECT_EQ(run.beeps, 1);
}

TEST(KeyWait, MouseEventsAreCountedPerWait) {
  struct Case {
    const char* keys;
    uint8_t events;
    uint8_t state;
  };
  const Case cases[] = {
      {"move:100,0", 1, 0x81},
      {"wait:1 click", 1, 0x80},
      {"z", 0, 0x80},  // the mouse is not asked before the key
      {"wait:1 z", 0, 0x81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScriptRun run = run_source("AA\n", with_keys(c.keys));
    EXPECT_EQ(run.get(L::kInputMouseEvents), c.events);
    EXPECT_EQ(run.get(L::kInputMouseState), c.state);
  }
}

}  // namespace
}  // namespace interp_test

namespace interp_test {
namespace {

// The idle call carries the wait's deadline: a timed wait without a mouse
// sleeps through to it in a few passes, one with a mouse polls it once a
// tick, and a wait without either sleeps until the key.
TEST(KeyWait, IdleCallsSleepToTheDeadline) {
  struct Case {
    const char* name;
    uint8_t timeout;
    uint8_t mouse_state;
    const char* keys;
    int max_idle_calls;
    int min_idle_calls;
  };
  const Case cases[] = {
      {"timed, no mouse", 2, 0, "", 4, 1},
      {"timed, with a mouse: one pass a tick", 2, 0x81, "", 40, 30},
      {"untimed, no mouse", 0, 0, "wait:10 z", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f(c.keys);
    platform::Machine& m = *f.t.machine;
    int idle_calls = 0;
    platform::FarPtr dos_idle = m.interrupts().vector(0x28);
    platform::FarPtr counter{0xF000, 0x1100};
    m.interrupts().install(counter, [&](platform::Registers& r) {
      ++idle_calls;
      m.interrupts().call(dos_idle, r);
    });
    m.interrupts().set_vector(0x28, counter);
    f.state().set(L::kKeyTimeout, c.timeout);
    f.state().set(L::kInputMouseState, c.mouse_state);
    platform::Micros before = m.now();
    std::optional<platform::KeyCode> key = interp::wait_key(*f.engine);
    EXPECT_LE(idle_calls, c.max_idle_calls);
    EXPECT_GE(idle_calls, c.min_idle_calls);
    if (c.timeout) {
      EXPECT_FALSE(key.has_value());
      EXPECT_GE(m.now() - before, platform::Micros(c.timeout) * 1000000);
      EXPECT_LT(m.now() - before, platform::Micros(c.timeout) * 1000000 + 2 * 54925);
    } else {
      EXPECT_EQ(key, platform::KeyCode(0x2C7A));
    }
  }
}

}  // namespace
}  // namespace interp_test
