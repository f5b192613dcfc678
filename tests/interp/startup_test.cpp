// Start-up and exit: the ArgumentList, memory, date, display, mouse, drive
// list, break policy, the Ctrl-C question and what the exit puts back.

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "interp/core/line_expansion.h"
#include "interp/core/startup.h"
#include "platform/dos/psp.h"
#include "script_run.h"
#include "platform/dos/dos_calls.h"

namespace interp_test {
namespace {

namespace L = interp::layout;

std::vector<std::string> argument_list(const ScriptRun& run) {
  std::vector<std::string> words;
  std::string word;
  for (uint16_t p = platform::Psp::kTailLength; p < platform::Psp::kSize; ++p) {
    uint8_t c = run.byte(p);
    if (c == 0) {
      if (word.empty()) break;
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(char(c));
    }
  }
  return words;
}

TEST(Startup, ArgumentListCases) {
  struct Case {
    const char* name;
    std::string tail;
    std::vector<std::string> words;
  };
  std::string many;
  for (int i = 0; i < 63; ++i) many += " w";
  std::vector<std::string> cut = {"MENU"};
  // 5 bytes of own name, then "w" and its NUL: 61 whole words and a cut one
  // fill the 128 bytes to FFh.
  for (int i = 0; i < 61; ++i) cut.push_back("w");
  const Case cases[] = {
      {"no words", "", {"MENU"}},
      {"blanks before, between and after", "   one    two   ", {"MENU", "one", "two"}},
      {"a leading tab is skipped, an inner tab kept", "\tone\ttwo three", {"MENU", "one\ttwo", "three"}},
      {"too long: cut at FFh", many, cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunSetup setup;
    setup.tail = c.tail;
    ScriptRun run = run_source("Q\n", setup);
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(argument_list(run), c.words);
    EXPECT_EQ(run.byte(0xFF), 0);
  }
}

TEST(Startup, DiskinfoHasNoArgumentList) {
  RunSetup setup;
  setup.program = "diskinfo";
  setup.tail = " one";
  ScriptRun run = run_source("Q\n", setup);
  EXPECT_EQ(run.byte(platform::Psp::kTailLength), 4);  // the tail DOS left
}

TEST(Startup, MemoryValuesAgreeWithTheMachine) {
  for (uint16_t kb : {uint16_t(640), uint16_t(256)}) {
    SCOPED_TRACE(kb);
    RunSetup setup;
    setup.config.memory_kb = kb;
    ScriptRun run = run_source("@%{VAR}\\% %{VAR}]% %{VAR}`% %{VAR}a% %{VAR}[%\n", setup);
    ASSERT_TRUE(run.started) << run.error;
    // free_kb is counted at start-up, before the run's first step takes the
    // environment copy (160 paragraphs and its memory control block).
    uint16_t free_kb = uint16_t((run.largest_free_at_exit + 161) / 64);
    EXPECT_EQ(run.rows[0], std::to_string(free_kb) + " " + std::to_string(kb) + " 2560 2526 0");
    EXPECT_EQ(run.var('\\'), free_kb);
    EXPECT_LT(free_kb, kb);
    // The engine keeps its image, buffers and stack, and gives the rest back.
    uint32_t kept = uint32_t(run.get(L::kStackLimit)) + L::kStackSize;
    EXPECT_EQ(run.block_size_at_exit, kept / 16);
  }
}

TEST(Startup, DiskinfoKeepsLessMemoryThanAMenuProgram) {
  RunSetup menu, info;
  info.program = "diskinfo";
  ScriptRun a = run_source("Q\n", menu);
  ScriptRun b = run_source("Q\n", info);
  // The same script: the menu program keeps the RowBuffer room on top.
  EXPECT_EQ(a.get(L::kStackLimit) - b.get(L::kStackLimit), 0x230);
  EXPECT_EQ(b.var('`'), 0);
}

TEST(Startup, DateVariables) {
  RunSetup setup;
  setup.clock = {2000, 3, 1, 12, 0, 0};
  ScriptRun run = run_source("Q\n", setup);
  EXPECT_EQ(run.var('S'), 100);
  EXPECT_EQ(run.var('R'), 3);
  EXPECT_EQ(run.var('Q'), 1);
  EXPECT_EQ(run.var('P'), 3);  // a Wednesday
}

TEST(Startup, DisplaySegmentAndPage) {
  struct Case {
    bool mono;
    uint8_t page;
    uint16_t segment;
    uint8_t shown_page;
  };
  const Case cases[] = {
      {false, 0, 0xB800, 0},
      {false, 1, 0xB900, 1},
      {true, 0, 0xB000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment);
    RunSetup setup;
    setup.config.monochrome = c.mono;
    setup.config.page = c.page;
    ScriptRun run = run_source("Q\n", setup);
    EXPECT_EQ(run.get(L::kDisplaySegment), c.segment);
    EXPECT_EQ(run.get(L::kOutputSegment), c.segment);
    EXPECT_EQ(run.get(L::kDisplayPage), c.shown_page);
  }
}

TEST(Startup, CursorShapeAtExit) {
  struct Case {
    bool mono;
    uint8_t size;
    uint16_t shape;
  };
  const Case cases[] = {{false, 1, 0x0607}, {true, 1, 0x0B0C}, {false, 4, 0x0307},
                        {true, 3, 0x090C}, {false, 7, 0x0007}, {false, 0, 0x2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.size));
    testing_support::TestMachine t("", [&] {
      platform::MachineConfig config;
      config.monochrome = c.mono;
      return config;
    }());
    interp::EngineState s(t.memory(), 0x2000);
    s.set(L::kDisplaySegment, c.mono ? 0xB000 : 0xB800);
    s.set(L::kCursorSize, c.size);
    interp::apply_cursor_size(*t.machine, s);
    EXPECT_EQ(t.machine->video().cursor_shape(), c.shape);
  }
}

TEST(Startup, MouseStateAndDriveList) {
  RunSetup with_mouse;
  with_mouse.config.drives = {{0, std::filesystem::temp_directory_path()},
                              {3, std::filesystem::temp_directory_path()}};
  ScriptRun run = run_source("@%?G%\n", with_mouse);
  EXPECT_EQ(run.get(L::kInputMouseState), 0x80);
  EXPECT_EQ(run.rows[0], "ACD");
  RunSetup without;
  without.config.mouse = false;  // the vector is empty: no driver to call
  EXPECT_EQ(run_source("Q\n", without).get(L::kInputMouseState), 0);
}

TEST(Startup, TheExitPutsTheVectorsBackAndEndsWithTheLowByteOfA) {
  RunSetup setup;
  // Stand-in for a child's exit code: the test writes A while the engine
  // prints its "!".
  setup.on_output = [](platform::Machine& m, uint8_t c) {
    if (c != '!') return;
    m.memory().set(platform::far_ptr(m.dos().current_psp(), 0), L::variable('A'), 0x1234);
  };
  ScriptRun run = run_source("@!\n@A=%{VAR}A%\nQ\n", setup);
  EXPECT_EQ(run.exit_code, 0x34);
  EXPECT_EQ(run.rows[1], "A=4660");
  EXPECT_EQ(run.int21_after, (platform::FarPtr{0xF000, 0x1000}));
  EXPECT_EQ(run.int1b_after, platform::bios_entry(0x1B));
  // The engine's vectors are the saved ones, and its own handlers sat there.
  EXPECT_EQ(run.get(L::kSavedInt21), (platform::FarPtr{0xF000, 0x1000}));
}

// A child program started while the engine runs (the launcher's part is
// played by the test): "TEST" and a byte, 'i' ends through INT 20h, any
// other byte is the code of function 4Ch.
platform::ProgramKind child_kind() {
  platform::ProgramKind k;
  k.name = "test child";
  k.check = [](std::span<const uint8_t> f) {
    bool mine = f.size() == 5 && std::equal(f.begin(), f.begin() + 4, "TEST");
    return platform::ProgramCheck{mine ? platform::Recognition::accepted : platform::Recognition::not_mine, ""};
  };
  k.run = [](platform::Machine& m, uint16_t psp) {
    uint8_t b = m.memory().read8(psp, 0x104);
    if (b == 'i') {
      platform::dos::end_program(m);
    } else {
      platform::dos::terminate(m, b);
    }
  };
  return k;
}

TEST(Startup, TheDosHookCatchesTheExitCodeOfEveryChild) {
  struct Case {
    const char* name;
    std::vector<uint8_t> child;
    const char* shown;
  };
  const Case cases[] = {
      {"function 4Ch with code 1Bh", {'T', 'E', 'S', 'T', 0x1B}, "A=27"},
      {"interrupt 20h leaves A as it was", {'T', 'E', 'S', 'T', 'i'}, "A=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir children;
    children.write("CHILD.COM", c.child);
    RunSetup setup;
    setup.config.drives = {{3, children.path()}};
    setup.on_output = [](platform::Machine& m, uint8_t ch) {
      if (ch != '!') return;
      m.dos().register_program_kind(child_kind());
      platform::ExecRequest request;
      request.path = "D:\\CHILD.COM";
      EXPECT_EQ(m.dos().exec(request).error, 0);
    };
    ScriptRun run = run_source("@!\n@A=%{VAR}A%\n", setup);
    EXPECT_EQ(run.rows[1], c.shown);
    EXPECT_EQ(run.exit_code, c.shown == std::string("A=27") ? 27 : 0);
  }
}

TEST(Startup, BreakPolicy) {
  struct Case {
    const char* name;
    const char* source;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      // DOS finds the key before it writes the "n" and echoes ^C there.
      {"the initial policy ignores Ctrl-C", "@one\n@two\n", {"o^C", "ne", "two"}},
      {"WB ends the program in the middle of its line", "WB\n@one\n@two\n", {"o^C", "Ctrl_Break"}},
      {"WA ignores it again", "WB\nWA\n@one\n@two\n", {"o^C", "ne", "two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunSetup setup;
    // The Ctrl-C key arrives while the first line is printed.
    setup.on_output = [](platform::Machine& m, uint8_t ch) {
      if (ch == 'n') m.keyboard().push(0x2E03);
    };
    ScriptRun run = run_source(c.source, setup);
    EXPECT_EQ(text_rows(run), c.rows);
  }
}

TEST(Startup, WSetsDosBreakChecking) {
  RunSetup setup;
  bool seen_on = false;
  setup.on_output = [&seen_on](platform::Machine& m, uint8_t) { seen_on = m.dos().break_checking(); };
  run_source("WB\n@x\n", setup);
  EXPECT_TRUE(seen_on);
  run_source("WB\nWA\n@x\n", setup);
  EXPECT_FALSE(seen_on);
  // Another letter is as strict as "B", so DOS is asked to check as for "WB".
  run_source("WC\n@x\n", setup);
  EXPECT_TRUE(seen_on);
}

TEST(Startup, YesToTheTerminateQuestionEndsWithTheLowByteOfA) {
  EngineFixture f("y");
  f.state().set(L::kSavedInt21, f.t.machine->interrupts().vector(0x21));
  f.state().set(L::kSavedInt1B, f.t.machine->interrupts().vector(0x1B));
  f.state().set_variable('A', 0x0207);
  try {
    interp::confirm_terminate(*f.engine);
    ADD_FAILURE() << "the program went on";
  } catch (const platform::ProcessExit& exit) {
    EXPECT_EQ(exit.code, 7);
    EXPECT_EQ(exit.psp, EngineFixture::kSegment);
  }
}

TEST(Startup, AFailedAllocationEndsTheProgramWithItsMessage) {
  EngineFixture f;
  f.state().set(L::kSavedInt21, f.t.machine->interrupts().vector(0x21));
  f.state().set(L::kSavedInt1B, f.t.machine->interrupts().vector(0x1B));
  EXPECT_THROW(interp::alloc_or_abort(*f.engine, 0xFFFF), platform::ProcessExit);
  EXPECT_EQ(split_rows(host::screen_text(*f.t.machine))[0], "Out of memory - task abandoned");
  EXPECT_EQ(f.t.machine->video().cursor(0), (platform::CursorPosition{0, 30}));
}

TEST(Startup, TheTerminateQuestionReturnsTheNKey) {
  EngineFixture f("x n");
  platform::KeyCode key = interp::confirm_terminate(*f.engine);
  EXPECT_EQ(key, 0x314E);
  std::string screen = host::screen_text(*f.t.machine);
  // Asked twice: "x" is no answer.
  EXPECT_EQ(split_rows(screen)[1], "Terminate job (Y/N)?");
  EXPECT_EQ(split_rows(screen)[2], "Terminate job (Y/N)?");
  EXPECT_EQ(f.t.host.beeps(), 2);
}

}  // namespace
}  // namespace interp_test
