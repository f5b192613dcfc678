// Loading and running programs: PSP, environment, memory, exit codes, and the
// interrupt hooks a parent keeps over its children.

#include <gtest/gtest.h>

#include "platform/dos/environment.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TempDir;
using testing_support::TestMachine;

// Test programs: "TEST" and a behaviour byte; the engine below acts on it.
std::vector<uint8_t> test_program(uint8_t behaviour) { return {'T', 'E', 'S', 'T', behaviour}; }

struct Seen {
  std::string tail;
  std::string env_path;
  std::vector<std::string> env;
  uint16_t memory_top = 0;
  uint16_t psp = 0;
  uint16_t hook_code = 0xFFFF;
};

class ExecTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<TestMachine> t;
  Seen seen;

  void SetUp() override {
    dir.write("CHILD.COM", test_program('x'));
    dir.write("QUIT7.COM", test_program('7'));
    dir.write("PARENT.COM", test_program('p'));
    dir.write("JUNK.COM", std::vector<uint8_t>{1, 2, 3});
    MachineConfig config;
    config.drives = {{2, dir.path()}};
    config.environment = {"PROMPT=$P$G"};
    t = std::make_unique<TestMachine>("", config);
    t->machine->dos().register_program_kind(kind());
  }

  ProgramKind kind() {
    ProgramKind k;
    k.name = "test";
    k.check = [](std::span<const uint8_t> f) {
      ProgramCheck c;
      if (f.size() >= 4 && std::equal(f.begin(), f.begin() + 4, "TEST")) {
        c.result = f.size() == 5 ? Recognition::accepted : Recognition::rejected;
        c.message = "a test program of the wrong size";
      }
      return c;
    };
    k.run = [this](Machine& m, uint16_t psp) {
      Memory& mem = m.memory();
      uint8_t behaviour = mem.read8(psp, 0x104);
      PspView view(mem, psp);
      if (behaviour == 'x') {
        seen.psp = psp;
        seen.tail = view.tail();
        seen.memory_top = view.memory_top();
        seen.env = environment_strings(mem, view.environment());
        size_t n = environment_strings_size(mem, view.environment());
        EXPECT_EQ(mem.read16(linear(view.environment(), uint16_t(n))), 1);
        seen.env_path = mem.read_string(linear(view.environment(), uint16_t(n + 2)));
      } else if (behaviour == '7') {
        Registers r;
        r.ax = 0x4C07;
        m.interrupt(0x21, r);
        ADD_FAILURE() << "terminate returned";
      } else if (behaviour == 'p') {
        // Shrink to make room, hook INT 21h like a menu program, run QUIT7, unhook.
        Registers shrink;
        shrink.ax = 0x4A00;
        shrink.es = psp;
        shrink.bx = 0x1000;
        m.interrupt(0x21, shrink);
        EXPECT_FALSE(shrink.carry);
        FarPtr saved = m.interrupts().vector(0x21);
        FarPtr mine{psp, 0x200};
        m.interrupts().install(mine, [&m, saved, this](Registers& r) {
          if (r.ah() == 0x4C) seen.hook_code = r.al();
          m.interrupts().call(saved, r);
        });
        m.interrupts().set_vector(0x21, mine);
        ExecRequest req;
        req.path = "QUIT7.COM";
        EXPECT_EQ(m.dos().exec(req).error, 0);
        EXPECT_EQ(m.dos().return_code(), 7);
        m.interrupts().set_vector(0x21, saved);
        Registers r;
        r.ax = 0x4C2A;
        m.interrupt(0x21, r);
      }
    };
    return k;
  }
};

TEST_F(ExecTest, ProgramGetsItsTailEnvironmentAndAllFreeMemory) {
  uint16_t free_before = t->machine->dos().arena().largest_free();
  auto result = t->machine->run_program(dir.path() / "CHILD.COM", " 0 abc");
  ASSERT_TRUE(result.started) << result.error;
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(seen.tail, " 0 abc");
  EXPECT_EQ(seen.env_path, "C:\\CHILD.COM");
  EXPECT_NE(std::find(seen.env.begin(), seen.env.end(), "PROMPT=$P$G"), seen.env.end());
  EXPECT_NE(std::find(seen.env.begin(), seen.env.end(), "COMSPEC=C:\\COMMAND.COM"), seen.env.end());
  EXPECT_EQ(seen.memory_top, 640 * 64);
  // Everything is given back when it ends.
  EXPECT_EQ(t->machine->dos().arena().largest_free(), free_before);
  EXPECT_EQ(t->machine->dos().current_psp(), t->machine->dos().root_psp());
}

TEST_F(ExecTest, ExitCodeComesFromFunction4Ch) {
  auto result = t->machine->run_program(dir.path() / "QUIT7.COM", "");
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 7);
}

TEST_F(ExecTest, AParentsHookSeesItsChildsTerminateCall) {
  auto result = t->machine->run_program(dir.path() / "PARENT.COM", "");
  ASSERT_TRUE(result.started);
  EXPECT_EQ(seen.hook_code, 7);
  EXPECT_EQ(result.exit_code, 0x2A);
  EXPECT_TRUE(t->machine->dos().arena().valid());
}

TEST_F(ExecTest, FilesThatAreNoProgramAreRefusedWithAMessage) {
  auto junk = t->machine->run_program(dir.path() / "JUNK.COM", "");
  EXPECT_FALSE(junk.started);
  EXPECT_NE(junk.error.find("not a program"), std::string::npos);
  dir.write("BAD.COM", std::vector<uint8_t>{'T', 'E', 'S', 'T', 1, 2});
  auto bad = t->machine->run_program(dir.path() / "BAD.COM", "");
  EXPECT_FALSE(bad.started);
  EXPECT_NE(bad.error.find("wrong size"), std::string::npos);
  ExecRequest missing;
  missing.path = "C:\\NONE.COM";
  EXPECT_EQ(t->machine->dos().exec(missing).error, kErrorFileNotFound);
}

TEST_F(ExecTest, HandlersLeftInAnEndedProgramsMemoryAreRemoved) {
  ProgramKind leaky;
  leaky.name = "leaky";
  leaky.check = [](std::span<const uint8_t> f) {
    return ProgramCheck{f.size() == 4 && f[0] == 'L' ? Recognition::accepted : Recognition::not_mine, ""};
  };
  leaky.run = [](Machine& m, uint16_t psp) {
    m.interrupts().install({psp, 0x300}, [](Registers& r) { r.ax = 0x1234; });
    m.interrupts().set_vector(0x60, {psp, 0x300});
  };
  t->machine->dos().register_program_kind(leaky);
  dir.write("LEAK.COM", std::vector<uint8_t>{'L', 'E', 'A', 'K'});
  ASSERT_TRUE(t->machine->run_program(dir.path() / "LEAK.COM", "").started);
  Registers r;
  t->machine->interrupt(0x60, r);  // points at nothing now: as an IRET
  EXPECT_EQ(r.ax, 0);
}

TEST_F(ExecTest, TheMouseIsInUseWhileTheProgramThatResetItRuns) {
  // M resets the mouse driver and starts B, which never does; R resets it
  // and ends.
  std::vector<std::pair<char, bool>> seen_in_use;
  ProgramKind mice;
  mice.name = "mice";
  mice.check = [](std::span<const uint8_t> f) {
    return ProgramCheck{f.size() == 4 && f[1] == 'O' ? Recognition::accepted : Recognition::not_mine, ""};
  };
  mice.run = [&](Machine& m, uint16_t psp) {
    char who = char(m.memory().read8(psp, 0x100));
    auto look = [&] { seen_in_use.emplace_back(who, m.mouse_in_use()); };
    look();
    if (who == 'M' || who == 'R') {
      Registers reset;
      m.interrupt(0x33, reset);
      look();
    }
    if (who == 'M') {
      Registers shrink;  // room for the children
      shrink.ax = 0x4A00;
      shrink.es = psp;
      shrink.bx = 0x1000;
      m.interrupt(0x21, shrink);
      for (const char* child : {"BOOK.COM", "RESET.COM", "BOOK.COM"}) {
        ExecRequest req;
        req.path = child;
        EXPECT_EQ(m.dos().exec(req).error, 0);
        look();
      }
    }
  };
  t->machine->dos().register_program_kind(mice);
  dir.write("MENU.COM", std::vector<uint8_t>{'M', 'O', 'U', 'S'});
  dir.write("BOOK.COM", std::vector<uint8_t>{'B', 'O', 'O', 'K'});
  dir.write("RESET.COM", std::vector<uint8_t>{'R', 'O', 'S', 'E'});
  EXPECT_FALSE(t->machine->mouse_in_use());
  ASSERT_TRUE(t->machine->run_program(dir.path() / "MENU.COM", "").started);
  const std::vector<std::pair<char, bool>> want = {
      {'M', false}, {'M', true},                 // the menu resets the driver
      {'B', false}, {'M', true},                 // a book does not; back in the menu
      {'R', false}, {'R', true}, {'M', true},    // a child that resets it, and ends
      {'B', false}, {'M', true},                 // the same memory again: not the child's
  };
  EXPECT_EQ(seen_in_use, want);
  EXPECT_FALSE(t->machine->mouse_in_use());

  // Without a driver nothing uses the mouse.
  MachineConfig config;
  config.mouse = false;
  TestMachine none("", config);
  Registers reset;
  none.machine->interrupt(0x33, reset);
  EXPECT_FALSE(none.machine->mouse_in_use());
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The root process's PSP is built as every program's is: the same
// interrupt and DOS call bytes, its own handle table with the standard
// handles, blank FCBs and an empty tail.
TEST(Boot, TheRootProcessHasAWholePsp) {
  testing_support::TestMachine t;
  Memory& mem = t.machine->memory();
  uint16_t root = t.machine->dos().root_psp();
  PspView psp(mem, root);
  EXPECT_EQ(psp.get(Psp::kInt20), 0x20CD);
  EXPECT_EQ(psp.parent(), root);
  EXPECT_EQ(psp.memory_top(), 640 * 64);
  EXPECT_NE(psp.environment(), 0);
  EXPECT_EQ(psp.get(Psp::kHandleCount), Psp::kHandles);
  EXPECT_EQ(psp.get(Psp::kHandlePointer), (FarPtr{root, Psp::kHandleTable}));
  EXPECT_EQ(psp.get(Psp::kCtrlCVector), t.machine->interrupts().vector(0x23));
  const std::vector<uint8_t> handles = mem.read_block(linear(root, Psp::kHandleTable), 6);
  EXPECT_EQ(handles, (std::vector<uint8_t>{1, 1, 1, 0, 2, 0xFF}));
  EXPECT_EQ(mem.read_block(linear(root, Psp::kDosCall), 3), (std::vector<uint8_t>{0xCD, 0x21, 0xCB}));
  EXPECT_EQ(mem.read_string(linear(root, Psp::kFcb1 + 1), 11), std::string(11, ' '));
  EXPECT_EQ(mem.read8(root, Psp::kTailLength), 0);
  EXPECT_EQ(mem.read8(root, Psp::kTail), 0x0D);
  EXPECT_EQ(t.machine->dos().dta(), (FarPtr{root, Psp::kTailLength}));
}

}  // namespace
}  // namespace platform
