// The run loop and control flow: whole scripts run headless, their screens
// and exit codes compared.

#include <gtest/gtest.h>

#include <cstring>

#include "interp/core/script_image.h"
#include "script_run.h"

namespace interp_test {
namespace {

using interp::layout::kMaxReturnPoints;

// A script with its command tail and the rows it should leave. Blank rows at the end of the screen
// are dropped before the comparison, but blank rows between texts count.
struct FlowCase {
  const char* name;
  const char* source;
  const char* tail;
  std::vector<std::string> rows;  // the screen's text rows
};

// BA jumps, BB calls, BC names the fallback label and BD returns; L counts the open calls. BDB
// drops the return point and goes on with the next line: L falls from 1 to 0 and "not here" is
// never reached. A call to a missing label lands on the fallback with its return point kept, so L
// is 1 there.
const FlowCase kFlowCases[] = {
    {"goto skips lines", "@one\nBAthere\n@skipped\n:there\n@two\n", "", {"one", "two"}},
    {"gosub and return", "BBsub\n@after L=%{VAR}L%\nQ\n:sub\n@in L=%{VAR}L%\nBD\n", "", {"in L=1", "after L=0"}},
    {"return without returning", "BBsub\n@not here\n:sub\n@in L=%{VAR}L%\nBDB\n@on L=%{VAR}L%\n", "",
     {"in L=1", "on L=0"}},
    {"BD followed by another letter returns", "BBsub\n@back\nQ\n:sub\nBDx\n@not here\n", "", {"back"}},
    {"start label from the command line", "BCstart\nBA%1\n:Start\n@start\nQ\n:m\n@menu\n", " M", {"menu"}},
    {"no word: the fallback label", "BCstart\nBA%1\n:Start\n@start\nQ\n:m\n@menu\n", "", {"start"}},
    {"a word naming no label: the fallback", "BCstart\nBA%1\n:Start\n@start\nQ\n", " nowhere", {"start"}},
    {"missing label, no fallback: silent end", "@before\nBAnowhere\n@after\n", "", {"before"}},
    {"missing label, missing fallback: silent end", "BCgone\n@before\nBAnowhere\n@after\n", "", {"before"}},
    {"labels match in either case", "BAmenu\n@no\n:MENU\n@yes\n", "", {"yes"}},
    {"a label followed by words", "BAm\n@no\n:m the menu\n@yes\n", "", {"yes"}},
    {"a longer label does not match a prefix", "BA1\n:12\n@twelve\nQ\n:1\n@one\n", "", {"one"}},
    {"numbered labels", "BA12\n:12\n@twelve\nBA0\n:1\n@one\n:0\n@zero\n", "", {"twelve", "zero"}},
    {"BC records the name as written", "BC%1\nBAnone\n@no\n:%1\n@fallback as written\n", " x",
     {"fallback as written"}},
    {"BD outside a subroutine", "@before\nBD\n@after\n", "",
     {"before", "Hit RETURN or DONTRETURN while not in subroutine"}},
    {"QUIT ends before substitution", "@a\nQUIT\n@b\n", "", {"a"}},
    {"any line beginning QU ends", "@a\nQUESTION\n@b\n", "", {"a"}},
    {"Q ends", "@a\nQ\n@b\n", "", {"a"}},
    {"an unknown variant of B changes nothing", "BBsub\nQ\n:sub\nBX\n@L=%{VAR}L%\nBD\n", "", {"L=1"}},
    {"lines of no command do nothing", "3abc\nDxyz\n~\nqq\n@still here\n", "", {"still here"}},
    {"a gosub to a missing label keeps its return point", "BCfb\nBBnone\n:fb\n@L=%{VAR}L%\n", "", {"L=1"}},
};

TEST(RunLoop, FlowCases) {
  for (const FlowCase& c : kFlowCases) {
    SCOPED_TRACE(c.name);
    RunSetup setup;
    setup.tail = c.tail;
    ScriptRun run = run_source(c.source, setup);
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(text_rows(run), c.rows);
    // A starts at 0 and no case changes it, so even the scripts that end on a missing label or a
    // message return 0.
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST(RunLoop, TheMessageOfAReturnWithoutSubroutineRingsTheBell) {
  ScriptRun run = run_source("BD\n");
  // The bell is counted by the host and leaves no trace in the screen text, so it needs its own
  // check.
  EXPECT_EQ(run.beeps, 1);
  EXPECT_EQ(text_rows(run), std::vector<std::string>{"Hit RETURN or DONTRETURN while not in subroutine"});
  // No line end after the message: the cursor stays behind it.
  EXPECT_EQ(run.var('F'), 0);
}

// Builds a chain of subroutines. Depth 2 gives a main part that calls l1, then l1 calling l2, then
// l2 printing L=2, and each level ends with BD.
std::string nested_gosubs(int depth) {
  // Each level calls the next; the deepest prints the count and returns.
  std::string s;
  for (int i = 1; i <= depth; ++i) {
    s += ":l" + std::to_string(i) + "\n";
    s += i < depth ? "BBl" + std::to_string(i + 1) + "\n" : "@deepest L=%{VAR}L%\n";
    s += "BD\n";
  }
  // The main part comes first, and its Q keeps the run from falling into :l1 after the last
  // return.
  return "BBl1\n@returned L=%{VAR}L%\nQ\n" + s;
}

// The deepest level shows L equal to the depth, and the main part shows 0, so all 111 return
// points were used and given back.
TEST(RunLoop, OneHundredElevenNestedGosubsRun) {
  ScriptRun run = run_source(nested_gosubs(int(kMaxReturnPoints)));
  ASSERT_TRUE(run.started);
  EXPECT_EQ(text_rows(run), (std::vector<std::string>{"deepest L=111", "returned L=0"}));
}

TEST(RunLoop, TheOneHundredTwelfthGosubOverflowsTheStack) {
  ScriptRun run = run_source(nested_gosubs(int(kMaxReturnPoints) + 1));
  ASSERT_TRUE(run.started);
  // The run stops at the call that does not fit, so neither the deepest level nor the main part
  // prints its line.
  EXPECT_EQ(text_rows(run), std::vector<std::string>{"STACK overflow - task abandoned"});
  // The count already includes the failed call, so L reads 112 although only 111 return points
  // fit.
  EXPECT_EQ(run.var('L') & 0xFF, 112);
}

TEST(RunLoop, RunningPastTheLastLineEndsAsQuit) {
  // An image without the closing "Q" lines, built by hand.
  interp::ScriptImageSpec spec;
  spec.build = *interp::program_build("chooser1");
  // Each line becomes a plain byte vector without a line end or a terminating zero.
  for (const char* line : {"@one", "@two"}) spec.lines.emplace_back(line, line + std::strlen(line));
  interp::ImageResult image = interp::build_script_image(spec);
  ASSERT_TRUE(image.error.empty());
  // Runs the image directly, since run_source would send it through the compiler, which adds the
  // closing lines.
  ScriptRun run = run_image(image.bytes, {});
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(text_rows(run), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(run.exit_code, 0);
}

TEST(RunLoop, AStartsAtZeroAndFHoldsTheCursorRowBeforeEachLine) {
  // Each printed line moves the cursor down a row. The bare @ prints an empty row 2, so the fourth
  // line finds the cursor on row 3.
  ScriptRun run = run_source("@F=%{VAR}F% A=%{VAR}A%\n@F=%{VAR}F%\n@\n@F=%{VAR}F%\n");
  EXPECT_EQ(text_rows(run), (std::vector<std::string>{"F=0 A=0", "F=1", "", "F=3"}));
}

TEST(RunLoop, ClockVariablesAreRefreshedAfterEachLineButABackslashLine) {
  RunSetup setup;
  // A fixed start time of 13:45 makes the printed hour (O) and minute (N) predictable.
  setup.clock = {1994, 3, 1, 13, 45, 30};
  ScriptRun run = run_source("@%{VAR}O%:%{VAR}N%\n", setup);
  EXPECT_EQ(text_rows(run), std::vector<std::string>{"13:45"});
  // A "\" line is a no-op that the loop passes without reading the clock;
  // it still leaves the values of the start of the run.
  ScriptRun quiet = run_source("\\%{VAR}O%\n", setup);
  // The line prints nothing, so the variable is read from the segment saved at exit. Its low byte
  // holds the hour.
  EXPECT_EQ(quiet.var('O') & 0xFF, 13);
}

}  // namespace
}  // namespace interp_test
