// Program launching: "1" finds a program (.COM, .EXE, .BAT, then as
// written; where the name points, then along PATH), builds its command tail
// and FCBs, passes the WorkingEnvironment, redirects its standard output on
// request; batch files and "Z" lines go to the shell named by COMSPEC.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "interp/core/layout.h"
#include "platform/dos/environment.h"
#include "platform/dos/psp.h"
#include "platform/machine.h"
#include "script_run.h"
#include "support/read_file.h"
#include "tools/bookc/book_compiler.h"
#include "viewer/book_program.h"
#include "platform/dos/dos_calls.h"

namespace interp_test {
namespace {

using testing_support::read_file;

namespace L = interp::layout;

// A child program for these tests: "KID", its exit code byte, and what it
// should do besides telling what it received.
std::vector<uint8_t> kid(uint8_t code, char action = ' ') { return {'K', 'I', 'D', code, uint8_t(action)}; }

// What one child found in its PSP, its environment and the interrupt table when it ran. The log
// holds one entry for each child that really started, in launch order, so a refused launch leaves
// no entry.
struct Started {
  std::string path;  // the program path DOS put behind the environment
  std::string tail;
  std::string fcb1, fcb2;  // the eleven name characters
  std::vector<std::string> env;
  platform::FarPtr int1b;
  uint16_t parent = 0;
};

// Runs children: each reports what it got in `log`, writes "kid TAIL" and a
// line end to standard output and ends with its code through DOS 4Ch.
std::function<void(platform::Dos&)> kid_kind(std::vector<Started>& log) {
  // The log is captured by reference, here and in the run function, so it has to outlive the whole
  // script run.
  return [&log](platform::Dos& dos) {
    platform::ProgramKind k;
    k.name = "test child";
    k.check = [](std::span<const uint8_t> f) {
      platform::ProgramCheck c;
      // Only the five-byte files made by kid() are accepted, whatever their extension; this is why
      // a .COM, an .EXE and a file without extension can all be the same child.
      if (f.size() == 5 && f[0] == 'K' && f[1] == 'I' && f[2] == 'D') c.result = platform::Recognition::accepted;
      return c;
    };
    k.run = [&log](platform::Machine& m, uint16_t psp) {
      platform::Memory& mem = m.memory();
      platform::PspView view(mem, psp);
      Started s;
      s.tail = view.tail();
      // The first byte of an FCB is the drive number, so the name starts one byte in: eight
      // characters of name and three of extension, padded with blanks and without a dot.
      s.fcb1 = mem.read_string(platform::linear(psp, platform::Psp::kFcb1 + 1), 11);
      s.fcb2 = mem.read_string(platform::linear(psp, platform::Psp::kFcb2 + 1), 11);
      s.fcb1.resize(11);
      s.fcb2.resize(11);
      s.env = platform::environment_strings(mem, view.environment());
      size_t strings = platform::environment_strings_size(mem, view.environment());
      // DOS puts a count word after the environment strings and the program's path after that
      // word, hence the 2.
      s.path = mem.read_string(platform::linear(view.environment(), uint16_t(strings + 2)), 128);
      s.int1b = m.interrupts().vector(0x1B);
      s.parent = view.parent();
      log.push_back(s);
      // The file is loaded at offset 100h, so its bytes 3 and 4, the exit code and the action, are
      // at 103h and 104h.
      uint8_t action = mem.read8(psp, 0x104);
      // 'v' leaves a Ctrl-Break vector of its own behind.
      if (action == 'v') platform::dos::set_vector(m, 0x1B, {0x1234, 0x5678});
      // The output goes through DOS standard output and not straight to the screen, so a
      // redirected launch sends it to the file.
      for (char c : "kid" + s.tail + "\r\n") platform::dos::display_char(m, uint8_t(c));
      platform::dos::terminate(m, mem.read8(psp, 0x103));
    };
    dos.register_program_kind(k);
  };
}

struct LaunchCase {
  const char* name;
  const char* lines;
  std::vector<std::pair<std::string, uint8_t>> files;  // children and their exit codes
  std::vector<std::string> env;
  std::vector<std::string> started;  // paths, in order
  std::vector<std::string> rows;     // the screen's text rows
  // Compared only when not empty, so a case that leaves it out says nothing about the tails; that
  // no child ran is expressed by an empty `started`.
  std::vector<std::string> tails = {};
};

// In a line the name follows "1A" at once, so "1AA\KID" names A\KID. The tail is whatever comes
// after the name, blank included: "1AKID 0" gives the tail " 0" and the row "kid 0". "@%?@%" shows
// A, which holds the exit code of the last child that ran. In the first case KID.COM ends with 1
// and KID.EXE with 2, so the row "1" proves which of them was started.
const LaunchCase kLaunchCases[] = {
    {"COM before EXE", "1AKID\n@%?@%\n", {{"KID.COM", 1}, {"KID.EXE", 2}}, {}, {"C:\\KID.COM"}, {"kid", "1"}},
    {"EXE without COM", "1AKID\n@%?@%\n", {{"KID.EXE", 2}}, {}, {"C:\\KID.EXE"}, {"kid", "2"}},
    {"the name as written, with an extension of digits", "1AKID.123\n", {{"KID.123", 0}}, {},
     {"C:\\KID.123"}, {"kid"}},
    {"along PATH, in order", "1AKID\n", {{"A/KID.EXE", 0}, {"B/KID.COM", 0}}, {"PATH=C:\\NONE;C:\\A\\;C:\\B"},
     {"C:\\A\\KID.EXE"}, {"kid"}},
    {"each PATH directory with all four forms before the next", "1AKID\n", {{"A/KID", 0}, {"B/KID.COM", 0}},
     {"PATH=C:\\A;C:\\B"}, {"C:\\A\\KID"}, {"kid"}},
    {"the current directory before PATH", "1AKID\n", {{"KID.EXE", 0}, {"A/KID.COM", 0}}, {"PATH=C:\\A"},
     {"C:\\KID.EXE"}, {"kid"}},
    {"a PATH ending in ;", "1AKID\n", {{"B/KID.COM", 0}}, {"PATH=C:\\B;"}, {"C:\\B\\KID.COM"}, {"kid"}},
    {"a name with a directory is not searched along PATH", "1AA\\KID\n1AB\\KID\n", {{"B/KID.COM", 0}},
     {"PATH=C:\\B"}, {"C:\\B\\KID.COM"}, {"Bad command", "kid"}},
    {"a \\ after the end of the name is an argument", "1AKID/A\\B\n", {{"B/KID.COM", 0}}, {"PATH=C:\\B"},
     {"C:\\B\\KID.COM"}, {"kid/A\\B"}},
    {"a name with a drive is not searched along PATH", "1AD:KID\n", {{"B/KID.COM", 0}}, {"PATH=C:\\B"}, {},
     {"Bad command"}},
    {"a missing program leaves A as it was", "1AKID\n1ANONE\n@%?@%\n", {{"KID.COM", 7}}, {},
     {"C:\\KID.COM"}, {"kid", "Bad command", "7"}},
    {"no PATH variable", "YPATH\n1AKID\n", {{"B/KID.COM", 0}}, {}, {}, {"Bad command"}},
    {"wildcards find nothing", "1AK*\n1AKI?\n", {{"KID.COM", 0}}, {}, {}, {"Bad command", "Bad command"}},
    {"a blank before the name makes it empty", "1A KID\n1A\n1\n", {{"KID.COM", 0}}, {}, {},
     {"Bad command", "Bad command", "Bad command"}},
    {"> right after the name belongs to the name", "1AKID>OUT\n", {{"KID.COM", 0}}, {}, {},
     {"Bad command"}},
    {"the tail and the FCBs", "1AKID 0\n1AKID\n1AKID/S X\n1AKID,A=B\n", {{"KID.COM", 0}}, {},
     {"C:\\KID.COM", "C:\\KID.COM", "C:\\KID.COM", "C:\\KID.COM"},
     {"kid 0", "kid", "kid/S X", "kid,A=B"}, {" 0", "", "/S X", ",A=B"}},
    {"a batch file goes to COMSPEC with /C and the line as written", "1Ago 1 2\n1Adoit.bat x\n",
     {{"SHELL.COM", 3}, {"GO.BAT", 0}, {"B/DOIT.BAT", 0}}, {"COMSPEC=C:\\SHELL.COM", "PATH=C:\\B"},
     {"C:\\SHELL.COM", "C:\\SHELL.COM"}, {"kid/C go 1 2", "kid/C doit.bat x"}},
    {"a batch file without COMSPEC", "YCOMSPEC\n1AGO\n", {{"GO.BAT", 0}}, {}, {}, {"Bad command"}},
    {"Z passes its whole text", "ZDIR /W > X\n@%?@%\n", {{"SHELL.COM", 9}}, {"COMSPEC=C:\\SHELL.COM"},
     {"C:\\SHELL.COM"}, {"kid/C DIR /W > X", "9"}, {"/C DIR /W > X"}},
    {"Z without COMSPEC", "YCOMSPEC\nZDIR\n", {}, {}, {}, {"Bad command"}},
};

TEST(Launch, Cases) {
  for (const LaunchCase& c : kLaunchCases) {
    SCOPED_TRACE(c.name);
    std::vector<Started> log;
    RunSetup setup;
    setup.environment = c.env;
    // Batch files get child contents too. Nothing reads them as batch text, because the shell in
    // these cases is itself a child that only reports the "/C" line it was given.
    for (const auto& [name, code] : c.files) setup.files.push_back({name, kid(code)});
    setup.kinds = kid_kind(log);
    ScriptRun run = run_source(c.lines, setup);
    ASSERT_TRUE(run.started) << run.error;
    std::vector<std::string> paths;
    for (const Started& s : log) paths.push_back(s.path);
    // Comparing the whole list also catches a launch too many or in the wrong order, which the
    // screen rows alone might not show.
    EXPECT_EQ(paths, c.started);
    EXPECT_EQ(text_rows(run), c.rows);
    if (!c.tails.empty()) {
      std::vector<std::string> tails;
      for (const Started& s : log) tails.push_back(s.tail);
      EXPECT_EQ(tails, c.tails);
    }
  }
}

// DOS programs expect their first two arguments already parsed into the FCBs. "a.txt" becomes "A",
// seven blanks and "TXT"; an argument that is not given leaves eleven blanks.
TEST(Launch, FcbsParsedFromTheArguments) {
  std::vector<Started> log;
  RunSetup setup;
  setup.files = {{"KID.COM", kid(0)}};
  setup.kinds = kid_kind(log);
  run_source("1AKID 0\n1AKID\n1AKID a.txt b\n", setup);
  // An assertion and not an expectation, since the lines below index the log and would read past
  // its end if a launch had failed.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].fcb1, "0          ");
  EXPECT_EQ(log[0].fcb2, "           ");
  EXPECT_EQ(log[1].fcb1, "           ");
  EXPECT_EQ(log[2].fcb1, "A       TXT");
  EXPECT_EQ(log[2].fcb2, "B          ");
}

TEST(Launch, TheShellsFcbsComeFromItsText) {
  // "Z" fills them from its command line, a batch file from its arguments:
  // the words the shell would see first.
  std::vector<Started> log;
  RunSetup setup;
  setup.files = {{"SHELL.COM", kid(0)}, {"GO.BAT", kid(0)}};
  setup.environment = {"COMSPEC=C:\\SHELL.COM"};
  setup.kinds = kid_kind(log);
  run_source("ZA.TXT B\n1AGO X.DAT\n", setup);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].fcb1, "A       TXT");
  EXPECT_EQ(log[0].fcb2, "B          ");
  EXPECT_EQ(log[1].tail, "/C GO X.DAT");
  // The tail starts with "/C GO", yet the first FCB holds X.DAT: the FCBs are not simply parsed
  // from the tail the shell receives.
  EXPECT_EQ(log[1].fcb1, "X       DAT");
}

// KID.COM lies in the root while the current directory is C:\SUB. The search fails in C:\SUB and
// in C:\NONE, then the empty element between the two semicolons leads to C:\KID.COM. Were that
// element taken as the current directory, nothing would be found and the log would stay empty.
TEST(Launch, AnEmptyPathElementSearchesTheRootOfTheCurrentDrive) {
  std::vector<Started> log;
  RunSetup setup;
  setup.files = {{"KID.COM", kid(0)}, {"SUB/README", {'x'}}};
  setup.environment = {"PATH=C:\\NONE;;C:\\SUB"};
  setup.kinds = kid_kind(log);
  // The change of directory has to come before the script starts; its first line then shows B, and
  // the row "SUB" proves that the change took effect.
  setup.before = [](platform::Machine& m) { ASSERT_TRUE(m.dos().drives().change_directory("C:\\SUB")); };
  ScriptRun run = run_source("@%?B%\n1AKID\n", setup);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].path, "C:\\KID.COM");
  EXPECT_EQ(text_rows(run)[0], "SUB");
}

TEST(Launch, TheChildGetsTheWorkingEnvironment) {
  std::vector<Started> log;
  RunSetup setup;
  setup.files = {{"KID.COM", kid(0)}};
  setup.kinds = kid_kind(log);
  setup.environment = {"OLD=1"};
  run_source("YNEW=2\nYOLD\n1AKID\n", setup);
  ASSERT_EQ(log.size(), 1u);
  // The list is compared in order: the defaults come first, OLD is gone and NEW stands at the end.
  EXPECT_EQ(log[0].env, (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\", "NEW=2"}));
}

TEST(Launch, RedirectionCreatesAndAppendsForOneLaunch) {
  std::vector<Started> log;
  RunSetup setup;
  setup.files = {{"KID.COM", kid(0)}, {"OLD.TXT", std::vector<uint8_t>{'o', 'l', 'd', '\n'}}};
  setup.kinds = kid_kind(log);
  std::string out, old, missing;
  setup.after = [&](const std::filesystem::path& dir) {
    out = read_file(dir / "OUT.TXT");
    old = read_file(dir / "OLD.TXT");
    missing = read_file(dir / "NEW.TXT");
  };
  ScriptRun run = run_source(
      "1AKID one > OUT.TXT\n1AKID two >>out.txt trailing words\n1AKID three >> old.txt\n"
      "1AKID four >>NEW.TXT\n1AKID screen\nZECHO\n@after\n",
      [&] {
        // The copy keeps the `after` hook, whose captures are references, so the run on the copy
        // still fills out, old and missing of this test.
        RunSetup s = setup;
        s.files.push_back({"SHELL.COM", kid(0)});
        s.environment = {"COMSPEC=C:\\SHELL.COM"};
        return s;
      }());
  // Five launches of KID and one of the shell for "ZECHO".
  ASSERT_EQ(log.size(), 6u);
  // The tail ends just before the ">", so the blank in front of it stays and shows up in the file
  // as "kid one " with its line end. Words after the file name, as in the second line, are
  // dropped.
  EXPECT_EQ(log[0].tail, " one ");
  EXPECT_EQ(log[1].tail, " two ");
  EXPECT_EQ(out, "kid one \r\nkid two \r\n");
  // Appending starts at the old end of the file, so the existing line stays; for a file that does
  // not exist, as NEW.TXT below, ">>" creates it.
  EXPECT_EQ(old, "old\nkid three \r\n");
  EXPECT_EQ(missing, "kid four \r\n");
  // Later launches and the engine write to the screen again.
  EXPECT_EQ(text_rows(run), (std::vector<std::string>{"kid screen", "kid/C ECHO", "after"}));
}

// Neither a missing directory nor a ">" without a name stops the launch. The child runs with its
// output on the screen, and the redirection text is still cut from its tail.
TEST(Launch, ARedirectionFileThatCannotBeCreatedLeavesTheScreen) {
  std::vector<Started> log;
  RunSetup setup;
  setup.files = {{"KID.COM", kid(0)}};
  setup.kinds = kid_kind(log);
  ScriptRun run = run_source("1AKID x > NODIR\\OUT.TXT\n1AKID y >\n", setup);
  EXPECT_EQ(text_rows(run), (std::vector<std::string>{"kid x", "kid y"}));
}

TEST(Launch, AFailedStartKeepsTheRedirectionFileAndSaysBadCommand) {
  RunSetup setup;
  setup.files = {{"JUNK.COM", std::vector<uint8_t>{1, 2, 3}}};
  bool exists = false;
  setup.after = [&](const std::filesystem::path& dir) { exists = std::filesystem::exists(dir / "OUT.TXT"); };
  ScriptRun run = run_source("1AJUNK > OUT.TXT\n", setup);
  EXPECT_EQ(text_rows(run), (std::vector<std::string>{"Bad command"}));
  EXPECT_TRUE(exists);
}

TEST(Launch, TheBreakHandlersAndTheCurrentProcessComeBackAfterAChild) {
  std::vector<Started> log;
  RunSetup setup;
  setup.files = {{"BAD.COM", kid(0, 'v')}, {"KID.COM", kid(0)}};
  setup.kinds = kid_kind(log);
  ScriptRun run = run_source("1ABAD\n1AKID\n1ANONE\n", setup);
  ASSERT_EQ(log.size(), 2u);
  // BAD leaves 1234h:5678h in the Ctrl-Break vector. The second child has to see the engine's own
  // handler again, in the segment of the menu's PSP, or Ctrl-Break during a later child would jump
  // to code that is gone.
  EXPECT_EQ(log[1].int1b, (platform::FarPtr{run.psp, L::kIgnoreBiosBreak}));
  EXPECT_EQ(log[1].parent, run.psp);
}

TEST(Launch, TooLongForThePathBuffer) {
  std::vector<Started> log;
  RunSetup setup;
  setup.files = {{"B/KID.COM", kid(0)}};
  setup.kinds = kid_kind(log);
  // A PATH directory that cannot be named in the buffer is passed over; an
  // argument text beyond what DOS passes on refuses the launch.
  setup.environment = {"PATH=C:\\" + std::string(130, 'X') + ";C:\\B"};
  // With the blank before it this makes a tail of 128 characters. The PSP has 128 bytes for the
  // tail, including its length byte and closing CR, so it cannot fit, while the 101 characters of
  // the third line do.
  std::string args(127, 'a');
  ScriptRun run = run_source("1AKID\n1AKID " + args + "\n1AKID " + std::string(100, 'b') + "\n", setup);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].path, "C:\\B\\KID.COM");
  // The second line was refused and left no entry, so entry 1 belongs to the third line.
  EXPECT_EQ(log[1].tail, " " + std::string(100, 'b'));
  EXPECT_EQ(text_rows(run)[1], "Bad command");
}

const char* const kBook =
    ".title Test Book\n"
    ".chapter First Steps\n"
    "The first chapter.\n"
    ".chapter Second Steps\n"
    "The second chapter.\n";

TEST(Launch, ABookProgramWithZeroOpensItsIndexAndReturnsToTheScript) {
  bookc::CompileResult book = bookc::compile_book(kBook, "test.book");
  ASSERT_TRUE(book.ok());
  RunSetup setup;
  setup.files = {{"VOL17.EXE", book.image}};
  // A compiled book is not a test child, so DOS needs the viewer's program kind here to recognise
  // VOL17.EXE.
  setup.kinds = [](platform::Dos& dos) { dos.register_program_kind(viewer::book_program_kind()); };
  // With no keys the book waits in its index: the run stops there.
  ScriptRun waiting = run_source("1AVOL17 0\n@back\n", setup);
  EXPECT_NE(waiting.screen.find("Second Steps"), std::string::npos);
  EXPECT_EQ(waiting.screen.find("back"), std::string::npos);
  // Esc leaves the book; the script goes on with A holding its exit code.
  setup.keys = "Esc";
  ScriptRun back = run_source("1AVOL17 0\n@back %?@%\n", setup);
  ASSERT_TRUE(back.started);
  std::vector<std::string> rows = text_rows(back);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().substr(0, 5), "back ");
  // The row shows the whole of A while the expected text uses its low byte, so the test also holds
  // that the high byte is zero after a launch.
  EXPECT_EQ(rows.back(), "back " + std::to_string(back.var('A') & 0xFF));
}

}  // namespace
}  // namespace interp_test

namespace interp_test {
namespace {

TEST(Launch, ABuildWithoutTheEnvironmentModules) {
  // The launcher alone: no PATH or COMSPEC lookup, and the child gets a
  // copy of the engine's own environment.
  std::vector<Started> log;
  RunSetup setup;
  // The set is given outright in place of a program's usual modules. OTHER.COM in C:\B and the
  // batch file both exist, so their "Bad command" rows come from the missing lookups and not from
  // missing files.
  setup.modules = interp::ModuleSet{interp::Module::core, interp::Module::line_preparation,
                                    interp::Module::launcher};
  setup.files = {{"KID.COM", kid(0)}, {"B/OTHER.COM", kid(0)}, {"GO.BAT", kid(0)}};
  setup.environment = {"PATH=C:\\B", "X=1"};
  setup.kinds = kid_kind(log);
  ScriptRun run = run_source("1AKID\n1AOTHER\n1AGO\n", setup);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].env, (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\B", "X=1"}));
  EXPECT_EQ(text_rows(run), (std::vector<std::string>{"kid", "Bad command", "Bad command"}));
}

}  // namespace
}  // namespace interp_test
