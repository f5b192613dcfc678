// The named DOS and BIOS calls: each goes through its interrupt vector with
// the registers its function takes, so a program's hook sees it; the
// redirection of standard output sends a program's output to a file and
// puts handle 1 back.

#include <gtest/gtest.h>

#include "host/screen_dump.h"
#include "platform/bios/bios_calls.h"
#include "platform/dos/dos_calls.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TempDir;
using testing_support::TestMachine;

constexpr uint16_t kData = 0x2000;  // a scratch segment for names and buffers
constexpr FarPtr kHook{0x3000, 0};

// A hook on vector n that notes the registers of every call and chains to
// the service.
struct Hook {
  Hook(Machine& m, uint8_t n) {
    FarPtr previous = m.interrupts().vector(n);
    m.interrupts().install(kHook, [this, &m, previous](Registers& r) {
      seen.push_back(r);
      m.interrupts().call(previous, r);
    });
    m.interrupts().set_vector(n, kHook);
  }
  std::vector<Registers> seen;
};

TEST(DosCalls, EachCallReachesAHookOnTheVectorWithItsRegisters) {
  struct Case {
    const char* name;
    std::function<void(Machine&)> call;
    uint16_t ax, bx, cx, dx;
  };
  const Case cases[] = {
      {"display_char", [](Machine& m) { dos::display_char(m, 'x'); }, 0x0200, 0, 0, 'x'},
      {"set_vector", [](Machine& m) { dos::set_vector(m, 0x1B, {0x1234, 0x5678}); }, 0x251B, 0, 0, 0x5678},
      {"duplicate", [](Machine& m) { dos::duplicate(m, 1); }, 0x4500, 1, 0, 0},
      {"force_duplicate", [](Machine& m) { dos::force_duplicate(m, 0, 4); }, 0x4600, 0, 4, 0},
      {"close", [](Machine& m) { dos::close(m, 7); }, 0x3E00, 7, 0, 0},
      {"seek to the end", [](Machine& m) { dos::seek(m, 5, dos::SeekFrom::end); }, 0x4202, 5, 0, 0},
      {"allocate", [](Machine& m) { dos::allocate(m, 0x10); }, 0x4800, 0x10, 0, 0},
      {"set_break_checking", [](Machine& m) { dos::set_break_checking(m, true); }, 0x3301, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    Hook hook(*t.machine, 0x21);
    c.call(*t.machine);
    ASSERT_EQ(hook.seen.size(), 1u);
    EXPECT_EQ(hook.seen[0].ax, c.ax);
    EXPECT_EQ(hook.seen[0].bx, c.bx);
    EXPECT_EQ(hook.seen[0].cx, c.cx);
    EXPECT_EQ(hook.seen[0].dx, c.dx);
  }
}

TEST(DosCalls, ResultsComeBackFromTheService) {
  TestMachine t;
  Machine& m = *t.machine;
  dos::Allocation block = dos::allocate(m, 0x10);
  ASSERT_TRUE(block.ok);
  EXPECT_EQ(m.dos().arena().size(block.segment), 0x10);
  dos::Allocation too_much = dos::allocate(m, 0xFFFF);
  EXPECT_FALSE(too_much.ok);
  EXPECT_EQ(too_much.largest, m.dos().arena().largest_free());
  dos::Result copy = dos::duplicate(m, 1);
  ASSERT_TRUE(copy.ok);
  EXPECT_EQ(m.dos().open_file_of(copy.value), m.dos().open_file_of(1));
  EXPECT_FALSE(dos::duplicate(m, 19).ok);  // no file behind it
  EXPECT_EQ(dos::get_vector(m, 0x21), m.interrupts().vector(0x21));
}

TEST(BiosCalls, EachCallReachesAHookOnTheVector) {
  TestMachine t("a");
  Machine& m = *t.machine;
  Hook video(m, 0x10);
  bios::set_cursor(m, 0, 0x0A05);
  ASSERT_EQ(video.seen.size(), 1u);
  EXPECT_EQ(video.seen[0].ax, 0x0200);
  EXPECT_EQ(video.seen[0].dx, 0x0A05);
  EXPECT_EQ(bios::cursor(m, 0).position, 0x0A05);
  t.host.poll_input();
  ASSERT_EQ(bios::peek_key(m), std::optional<KeyCode>(0x1E61));
  EXPECT_EQ(bios::read_key(m), 0x1E61);
  EXPECT_FALSE(bios::peek_key(m));
}

TEST(DosCalls, StandardOutputGoesToTheRedirectionAndComesBack) {
  TempDir dir;
  MachineConfig config;
  config.drives = {{2, dir.path()}};
  TestMachine t("", config);
  Machine& m = *t.machine;
  m.memory().write_string(linear(kData, 0), "C:\\OUT.TXT");
  dos::Result file = dos::create(m, {kData, 0});
  ASSERT_TRUE(file.ok);
  dos::OutputRedirection redirection = dos::redirect_standard_output(m, file.value);
  ASSERT_TRUE(redirection.saved);
  dos::display_char(m, 'F');
  dos::restore_standard_output(m, redirection);
  dos::display_char(m, 'S');
  EXPECT_FALSE(m.dos().open_file_of(file.value));         // closed
  EXPECT_FALSE(m.dos().open_file_of(*redirection.saved));  // closed
  dos::Result again = dos::open(m, {kData, 0}, dos::kOpenRead);
  ASSERT_TRUE(again.ok);
  dos::Result read = dos::read(m, again.value, {kData, 0x100}, 16);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.value, 1);
  EXPECT_EQ(m.memory().read8(kData, 0x100), 'F');
  EXPECT_EQ(host::screen_text(m).substr(0, 1), "S");
}

}  // namespace
}  // namespace platform
