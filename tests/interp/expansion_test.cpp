// Line expansion: every %-form, written through "@" and read off the screen.

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "interp/modules/percent_forms.h"
#include "platform/dos/psp.h"
#include "script_run.h"

namespace interp_test {
namespace {

struct FormCase {
  const char* name;
  const char* line;  // after "@", in script source form
  const char* expected;
  const char* tail = "";
  std::vector<std::string> env = {};
  const char* file = "MENU.COM";
  platform::WallClock clock = host::default_script_clock();
};

const FormCase kFormCases[] = {
    {"word 1 without words", "BA%1", "BA"},
    {"word 1", "BA%1", "BAM", " M"},
    {"word 0 is the own name", "%0", "CHOOSER3", "", {}, "MENU/CHOOSER3.EXE"},
    {"only one digit belongs to the form", "%12", "a2", " a b"},
    {"a word past the last gives nothing", "[%5]", "[]", " a b"},
    {"inserted text is not scanned again", "%1", "50%", " 50%"},
    {"variable form", "%{VAR}H%", "1"},
    {"variable form reads the engine values", "%{VAR}]%", "640"},
    {"variable form without its closing %: a name form", "[%{VAR}H]", "["},
    {"low byte of A", "BA%?@%", "BA0"},
    {"current drive", "%?A%", "C"},
    {"current directory in the root", "[%?B%]", "[]"},
    {"own drive", "%?C%", "C"},
    {"own directory", "%?D%", "GAMES\\MENU", "", {}, "GAMES/MENU/CHOOSER3.EXE"},
    {"own directory in the root", "x%?D%y", "xy"},
    {"own file name", "%?E%", "CHOOSER3.EXE", "", {}, "GAMES/MENU/CHOOSER3.EXE"},
    {"date", "%?F%", "01/03/94"},
    {"date from 2000 on: the year modulo 100", "%?F%", "05/11/03", "", {}, "MENU.COM", {2003, 11, 5, 8, 0, 0}},
    {"drive list", "%?G%", "C"},
    {"reserved built-ins give nothing", "[%?I%%?J%]", "[]"},
    {"a built-in letter not in the table is a name", "%?K%", "kay", "", {"?K=kay"}},
    {"lower-case built-in letters are names", "[%?a%]", "[A]", "", {"?A=A"}},
    {"%%c gives nothing", "[%%x]", "[]"},
    {"environment name", "%path%", "C:\\BIN", "", {"PATH=C:\\BIN"}},
    {"entries with lower-case names never match", "[%path%]", "[]", "", {"Path=C:\\X", "PATH="}},
    {"the name must be followed by =", "%PATH%", "C:\\", "", {"PATHX=1"}},
    {"absent variable", "[%NONE%]", "[]"},
    {"a name without its closing % ends at the line end", "[%PATH", "[C:\\"},
    {"a lone % at the end of the line", "ab%", "ab"},
};

TEST(LineExpansion, FormCases) {
  for (const FormCase& c : kFormCases) {
    SCOPED_TRACE(c.name);
    RunSetup setup;
    setup.program = "chooser3";
    setup.tail = c.tail;
    setup.environment = c.env;
    setup.file = c.file;
    setup.clock = c.clock;
    ScriptRun run = run_source(std::string("@") + c.line + "\n", setup);
    ASSERT_TRUE(run.started) << run.error;
    ASSERT_FALSE(run.rows.empty());
    EXPECT_EQ(run.rows[0], c.expected);
  }
}

TEST(LineExpansion, TheCopyIsCutAt255Characters) {
  RunSetup setup;
  setup.environment = {"X=" + std::string(200, 'x')};
  ScriptRun run = run_source("@%X%%X%\n", setup);
  ASSERT_TRUE(run.started);
  size_t shown = 0;
  for (char c : run.screen) shown += c == 'x';
  EXPECT_EQ(shown, 254u);  // 255 characters of copy, "@" the first of them
  EXPECT_EQ(run.var('F') & 0xFF, 4);  // 254 characters fill three rows and part of a fourth
}

TEST(LineExpansion, ThePercentOfABuildWithoutPercentFormsStaysAsWritten) {
  RunSetup setup;
  setup.tail = " M";
  setup.modules = interp::kRequiredModules;
  ScriptRun run = run_source("@%1 %?@%\n", setup);
  EXPECT_EQ(run.rows[0], "%1 %?@%");
}

TEST(LineExpansion, OwnPathBehindAnEnvironmentWithoutStrings) {
  struct Case {
    std::vector<uint8_t> block;
    std::string path;  // empty: none
  };
  const Case cases[] = {
      {{0, 0, 1, 0, 'C', ':', '\\', 'X', '.', 'C', 'O', 'M', 0}, "C:\\X.COM"},
      {{'A', '=', '1', 0, 0, 1, 0, 'C', ':', '\\', 'Y', 0}, "C:\\Y"},
      {{'A', '=', '1', 0, 0, 0, 0}, ""},  // no count word: no path
  };
  for (const Case& c : cases) {
    EngineFixture f;
    f.t.memory().copy_in(platform::linear(0x3000, 0), c.block);
    f.state().set(platform::Psp::kEnvironment, 0x3000);
    auto at = interp::own_program_path(*f.engine);
    EXPECT_EQ(at.has_value(), !c.path.empty());
    if (at) {
      EXPECT_EQ(f.t.memory().read_string(platform::linear(*at)), c.path);
    }
  }
}

}  // namespace
}  // namespace interp_test
