// "@": text through DOS at the cursor, and the commands of a build.

#include <gtest/gtest.h>

#include "script_run.h"

namespace interp_test {
namespace {

TEST(DosPrint, TextAtTheCursorThenALineEnd) {
  ScriptRun run = run_source("@first\n@\n@a{x01}not shown\n@b{x02}\n@%1 and %?@%\n", [] {
    RunSetup s;
    s.tail = " word";
    return s;
  }());
  EXPECT_EQ(text_rows(run), (std::vector<std::string>{"first", "", "a", "b", "word and 0"}));
  EXPECT_EQ(run.var('F'), 5);
}

TEST(DosPrint, TheScreenScrollsThroughTheBiosTeletype) {
  std::string source;
  for (int i = 1; i <= 30; ++i) source += "@line " + std::to_string(i) + "\n";
  ScriptRun run = run_source(source);
  // 30 lines and their line ends: the page has scrolled by six rows and the
  // cursor waits on the last, empty row.
  EXPECT_EQ(run.rows[0], "line 7");
  EXPECT_EQ(run.rows[23], "line 30");
  EXPECT_EQ(run.rows[24], "");
}

TEST(DosPrint, TheCommandsOfTheInformationProgram) {
  // DISKINFO has neither jumps nor %-forms: its "B" lines do nothing and a
  // "%" stays as written.
  RunSetup setup;
  setup.program = "diskinfo";
  setup.tail = " M";
  ScriptRun run = run_source("BAend\n@after goto %1\nBBsub\n@after gosub\n:end\n@end\nQ\n:sub\n@sub\n", setup);
  EXPECT_EQ(text_rows(run), (std::vector<std::string>{"after goto %1", "after gosub", "end"}));
}

TEST(DosPrint, ABuildWithoutControlFlowIgnoresB) {
  RunSetup setup;
  setup.modules = interp::ModuleSet::all().without(interp::Module::control_flow);
  ScriptRun run = run_source("BAend\n@shown\n:end\n", setup);
  EXPECT_EQ(text_rows(run), std::vector<std::string>{"shown"});
}

}  // namespace
}  // namespace interp_test
