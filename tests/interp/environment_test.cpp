// The WorkingEnvironment: "Y" sets, replaces, removes and lists variables in
// the engine's private copy, "I" shows PATH, %NAME% reads the copy, and the
// copy's size and free room are the variables "`" and "a".

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "interp/modules/environment.h"
#include "script_run.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/records.h"

namespace interp_test {
namespace {

// The environment word of the engine's exec block: its private copy.
constexpr auto kExecEnvironment =
    platform::field_at(interp::layout::kExecParameterBlock, platform::ExecParameterBlock::kEnvironment);

// The runner's machine starts every program with these two variables.
const std::vector<std::string> kDefaults = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"};

std::vector<std::string> with_defaults(std::vector<std::string> rows) {
  rows.insert(rows.begin(), kDefaults.begin(), kDefaults.end());
  return rows;
}

struct SetCase {
  const char* name;
  const char* lines;  // script lines before the listing "Y"
  std::vector<std::string> listed;  // after COMSPEC and PATH unless `whole`
  std::vector<std::string> env = {};
  bool whole = false;
};

const SetCase kSetCases[] = {
    {"a new variable stands last", "YBOOKS=C:\\BOOKS\n", {"BOOKS=C:\\BOOKS"}},
    {"lower-case names are stored upper-case, values as written", "Ymixed=Some Value\n", {"MIXED=Some Value"}},
    {"a changed variable moves behind all others", "YA=1\nYB=2\nYA=3\n", {"B=2", "A=3"}},
    {"an empty value removes the variable", "YA=1\nYB=2\nYA=\n", {"B=2"}},
    {"a name without = removes the variable", "YA=1\nYB=2\nYA\n", {"B=2"}},
    {"blanks around the name are dropped and it still replaces", "YA=1\nY  A  =2\n", {"A=2"}},
    {"blanks inside a value are kept", "YA=  b  c\n", {"A=  b  c"}},
    {"an empty name: one entry that a later such line replaces", "Y=one\nY=two\n", {"=two"}},
    {"removing an absent variable changes nothing", "YNONE\n", {}},
    {"the value is a string expression", "YA={UPPER}|books| \"x\"\n", {"A=BOOKS x"}},
    {"a plain value stays as written", "YA=it's 'here'\n", {"A=it's 'here'"}},
    {"PATH replaced by Y", "YPATH=D:\\BIN\n", {"COMSPEC=C:\\COMMAND.COM", "PATH=D:\\BIN"}, {}, true},
    {"entries with lower-case names are never found", "Ypath=X\n",
     {"COMSPEC=C:\\COMMAND.COM", "path=old", "PATH=X"}, {"path=old"}, true},
};

TEST(WorkingEnvironment, SetCases) {
  for (const SetCase& c : kSetCases) {
    SCOPED_TRACE(c.name);
    RunSetup setup;
    setup.environment = c.env;
    ScriptRun run = run_source(std::string(c.lines) + "Y\n", setup);
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(text_rows(run), c.whole ? c.listed : with_defaults(c.listed));
  }
}

TEST(WorkingEnvironment, SizeAndFreeRoom) {
  // COMSPEC=C:\COMMAND.COM and PATH=C:\ with their NULs take 32 bytes: the
  // final NUL is at 32, and two zero bytes end the block.
  ScriptRun run = run_source("@%{VAR}`% %{VAR}a%\nYX=1\n@%{VAR}a%\nYX\n@%{VAR}a%\n");
    // A line that adds nothing leaves one byte more than a scan counts.
  EXPECT_EQ(text_rows(run), (std::vector<std::string>{"2560 2526", "2523", "2527"}));
  EXPECT_EQ(run.var('`'), 2560);
}

TEST(WorkingEnvironment, AValueThatDoesNotFitIsNotAddedAndTheOldOneIsGone) {
  // Ten entries of 250 characters (251 bytes with the NUL) after the 32
  // bytes of COMSPEC and PATH put the final NUL at 2542. An entry may put
  // the new final NUL at 2556 at most (size - 4): three bytes stay free.
  std::string source;
  for (int i = 0; i < 10; ++i) source += "YV" + std::to_string(i) + "=" + std::string(247, 'x') + "\n";
  source += "YW=" + std::string(11, 'w') + "\n";  // 13 characters: final NUL at 2556
  source += "@%{VAR}a%\n";
  source += "YW=" + std::string(12, 'w') + "\n";  // one more: not added, and W is gone
  source += "@[%W%] %{VAR}a%\n";
  ScriptRun run = run_source(source);
  std::vector<std::string> rows = text_rows(run);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[rows.size() - 2], "3");
  EXPECT_EQ(rows.back(), "[] " + std::to_string(2560 - 2543));
}

TEST(WorkingEnvironment, PercentNameReadsTheCopy) {
  RunSetup setup;
  setup.environment = {"OLD=gone"};
  ScriptRun run = run_source("YNEW=here\nYOLD\nYB=  \n@[%NEW%][%OLD%][%new%][%B%]\n", setup);
  EXPECT_EQ(text_rows(run).back(), "[here][][here][  ]");
}

TEST(WorkingEnvironment, ShowPath) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
    const char* lines;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"the value of PATH", {"PATH=C:\\;D:\\BIN"}, "I\n", {"C:\\;D:\\BIN"}},
      {"an empty PATH prints an empty line", {"PATH="}, "I\n@after\n", {"", "after"}},
      {"no PATH", {}, "YPATH\nI\n@after\n", {"No Path", "after"}},
      {"a PATH set by Y", {}, "YPATH=E:\\\nI\n", {"E:\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunSetup setup;
    setup.environment = c.env;
    ScriptRun run = run_source(c.lines, setup);
    EXPECT_EQ(text_rows(run), c.rows);
  }
}

TEST(WorkingEnvironment, TheParentsEnvironmentStaysAsItWas) {
  ScriptRun run = run_source("YPATH=D:\\\nYNEW=1\n");
  uint16_t own = run.get(platform::Psp::kEnvironment);
  uint16_t copy = run.get(kExecEnvironment);
  EXPECT_NE(own, 0);
  EXPECT_NE(copy, 0);
  EXPECT_NE(own, copy);
}

// The copy on an engine over a block the test fills itself.
class CopyFixture : public EngineFixture {
 public:
  static constexpr uint16_t kOwnEnv = 0x6000;

  void make_copy(const std::vector<uint8_t>& own, uint16_t size = 2560) {
    for (size_t i = 0; i < 0x1000; ++i) t.memory().write8(kOwnEnv, uint16_t(i), i < own.size() ? own[i] : 0x55);
    state().set(platform::Psp::kEnvironment, kOwnEnv);
    state().set_variable('`', size);
    interp::make_private_environment(*engine);
    segment = state().get(kExecEnvironment);
  }
  uint8_t at(uint16_t off) { return t.memory().read8(segment, off); }

  uint16_t segment = 0;
};

TEST(WorkingEnvironment, ALongerEnvironmentIsCutAndEndsInItsZeroBytes) {
  CopyFixture f;
  std::vector<uint8_t> own;
  while (own.size() < 3000) {
    for (char c : std::string("LONGNAME=abcdefghijklmnopqrstuvwxyz")) own.push_back(uint8_t(c));
    own.push_back(0);
  }
  f.make_copy(own);
  ASSERT_NE(f.segment, 0);
  for (uint16_t i = 0; i < 2558; ++i) ASSERT_EQ(f.at(i), own[i]) << i;
  EXPECT_EQ(f.at(2558), 0);
  EXPECT_EQ(f.at(2559), 0);
  // The scan stops at the zero bytes; no room is left, and nothing is added.
  EXPECT_LE(f.state().variable('a'), 2u);
  f.set_line(script_bytes("Z=1"));
  interp::cmd_set(*f.engine);
  EXPECT_EQ(f.at(2558), 0);
  EXPECT_EQ(f.at(2559), 0);
  EXPECT_FALSE(interp::find_env_var(*f.engine, "Z="));
}

TEST(WorkingEnvironment, AnEmptyEnvironmentTakesItsFirstEntryAtTheStart) {
  CopyFixture f;
  f.make_copy({0, 0});
  EXPECT_EQ(f.state().variable('a'), 2558);
  f.set_line(script_bytes("A=1"));
  interp::cmd_set(*f.engine);
  EXPECT_EQ(f.t.memory().read_string(platform::linear(f.segment, 0), 10), "A=1");
  EXPECT_EQ(interp::find_env_var(*f.engine, "A="), std::optional<uint16_t>(0));
}

TEST(WorkingEnvironment, WithLittleMemoryTheCopyIsTheLargestBlockLessOneParagraph) {
  CopyFixture f;
  // Take all memory but 40 paragraphs.
  platform::Machine& m = *f.t.machine;
  ASSERT_TRUE(platform::dos::allocate(m, uint16_t(platform::dos::allocate(m, 0xFFFF).largest - 40)).ok);
  uint16_t left = platform::dos::allocate(m, 0xFFFF).largest;
  f.make_copy({'A', '=', '1', 0, 0});
  EXPECT_EQ(f.state().variable('`'), (left - 1) * 16);
  EXPECT_EQ(f.state().variable('a'), (left - 1) * 16 - 2 - 4);
}

}  // namespace
}  // namespace interp_test
