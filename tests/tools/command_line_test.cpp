// The command lines of the five programs as a Unix user meets them: --help
// and --version on standard output, --opt=value, unknown options, missing
// files and directories, each with its stream, message and exit status;
// then the forms that only the tools have: -oFILE, "-" as standard input
// and as standard output, "--".

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/read_file.h"
#include "support/temp_dir.h"
#include "tools/bookc/book_compiler.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs a program with its arguments (shell words) in dir, standard input from
// the given text.
ToolRun run(const TempDir& dir, const std::string& program, const std::string& args, const std::string& input = "") {
  dir.write("stdin.txt", input);
  std::string command = "cd '" + dir.path().string() + "' && '" + program + "' " + args +
                        " <stdin.txt >stdout.txt 2>stderr.txt";
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir.path() / "stdout.txt"),
          read_file(dir.path() / "stderr.txt")};
}

std::string usage_error(const std::string& program, const std::string& message) {
  return program + ": " + message + "\nTry '" + program + " --help' for more information.\n";
}

struct Program {
  std::string name;
  std::string path;
  std::vector<std::string> options;  // every option --help must list
  std::string good_args;             // a run that works, in --opt=value forms
  int good_status;
  std::string missing_args;          // names the file "missing" of the directory
  int missing_status;
  std::string missing_message;       // the whole of standard error
  std::string directory_args;        // names the directory "dir"
  int directory_status;
  std::string directory_message;
};

class CommandLine : public testing::Test {
 protected:
  void SetUp() override {
    dir.write("book.txt", ".title T\n.chapter C\nhello\n");
    dir.write("menu.txt", "NA1,,hello\nAA\n");
    fs::create_directories(dir.path() / "dir");
    dir.write("dir/keep", "");
    fs::copy_file(FONT_DIR "/font1.font", dir.path() / "font.txt");
    fs::copy_file(GARDEN_BOOK, dir.path() / "GARDEN.COM");
    dir.write("none.keys", "");
  }

  std::vector<Program> programs() const {
    return {
        {"bookdisk", BOOKDISK_PATH,
         {"--drive", "--mono", "--page", "--memory", "--no-mouse", "--env", "--host-shell", "--lpt1", "--lpt2",
          "--com1", "--com2", "--keys", "--screen", "--attrs", "--clock", "--idle-stop", "--help", "--version"},
         "--memory=512 --keys=none.keys --screen=- --idle-stop=5 GARDEN.COM 0", 0,
         "missing.COM", 126, "bookdisk: missing.COM: no such program file\n",
         "dir", 126, "bookdisk: dir: is a directory, not a program file\n"},
        {"bookc", BOOKC_PATH, {"-o", "--output", "--help", "--version"},
         "book.txt --output=OUT.COM", 0,
         "missing -o OUT.COM", 1, "bookc: cannot read missing: No such file or directory\n",
         "dir -o OUT.COM", 1, "bookc: cannot read dir: Is a directory\n"},
        {"scriptc", SCRIPTC_PATH, {"--program", "--modules", "--fonts", "-o", "--output", "--help", "--version"},
         "menu.txt --program=chooser1 --fonts=" + std::string(FONT_DIR) + " --output=OUT.COM", 0,
         "missing --program diskinfo -o OUT.COM", 1, "scriptc: cannot read missing: No such file or directory\n",
         "dir --program diskinfo -o OUT.COM", 1, "scriptc: cannot read dir: Is a directory\n"},
        {"fontc", FONTC_PATH, {"-o", "--output", "--help", "--version"},
         "font.txt --output=OUT.BIN", 0,
         "missing -o OUT.BIN", 1, "fontc: cannot read missing: No such file or directory\n",
         "dir -o OUT.BIN", 1, "fontc: cannot read dir: Is a directory\n"},
        {"shellfile", SHELLFILE_PATH, {"-o", "--output", "--help", "--version"},
         "--output=COMMAND.COM", 0,
         "-o missing/COMMAND.COM", 1, "shellfile: cannot write missing/COMMAND.COM: No such file or directory\n",
         "-o dir", 1, "shellfile: cannot write dir: Is a directory\n"},
    };
  }

  TempDir dir;
};

TEST_F(CommandLine, EachProgramAnswersAsUnixToolsDo) {
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    ToolRun help = run(dir, p.path, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find("\nUsage: " + p.name + " [OPTIONS]"), std::string::npos) << help.out;
    for (const std::string& option : p.options) {
      // One line each: the names padded to 30 columns, the description after them.
      size_t at = help.out.find("  " + option);
      if (at == std::string::npos) at = help.out.find("," + option);
      ASSERT_NE(at, std::string::npos) << option << " is not in\n" << help.out;
      size_t line_start = help.out.rfind('\n', at) + 1;
      std::string line = help.out.substr(line_start, help.out.find('\n', at) - line_start);
      EXPECT_TRUE(line.size() > 30 && line.find_first_not_of(' ', 30) != std::string::npos)
          << "no description on the line of " << option << ": " << line;
    }

    ToolRun version = run(dir, p.path, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out, (p.name == "bookdisk" ? "bookdisk " : p.name + " (bookdisk) ") + BOOKDISK_VERSION "\n");

    ToolRun good = run(dir, p.path, p.good_args);
    EXPECT_EQ(good.status, p.good_status) << good.err;
    EXPECT_EQ(good.err, "");

    // An unknown option is named before the arguments it left missing.
    for (const std::string& args : {"--bogus " + p.good_args, std::string("--bogus")}) {
      ToolRun unknown = run(dir, p.path, args);
      EXPECT_EQ(unknown.status, 2) << args;
      EXPECT_EQ(unknown.out, "");
      EXPECT_EQ(unknown.err, usage_error(p.name, "unknown option --bogus")) << args;
    }

    ToolRun missing = run(dir, p.path, p.missing_args);
    EXPECT_EQ(missing.status, p.missing_status);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, p.missing_message);

    ToolRun directory = run(dir, p.path, p.directory_args);
    EXPECT_EQ(directory.status, p.directory_status);
    EXPECT_EQ(directory.out, "");
    EXPECT_EQ(directory.err, p.directory_message);
    EXPECT_EQ(read_file(dir.path() / "dir" / "keep"), "");
  }
}

TEST_F(CommandLine, TheRunsWithOptEqualsValueDidTheirWork) {
  for (const Program& p : programs()) run(dir, p.path, p.good_args);
  EXPECT_TRUE(fs::exists(dir.path() / "OUT.COM"));
  EXPECT_TRUE(fs::exists(dir.path() / "OUT.BIN"));
  EXPECT_EQ(read_file(dir.path() / "COMMAND.COM").rfind("BOOKDISK COMMAND SHELL", 0), 0u);
  ToolRun garden = run(dir, BOOKDISK_PATH, "--keys=none.keys --screen=- GARDEN.COM 0");
  EXPECT_NE(garden.out.find("A Small Garden"), std::string::npos) << garden.out;
}

TEST_F(CommandLine, UsageErrorsSayWhatIsWrong) {
  struct Case {
    const char* what;
    std::string program, name, args, message;
  };
  const std::vector<Case> cases = {
      {"no program file", BOOKDISK_PATH, "bookdisk", "--mono", "PROGRAM is required"},
      {"a bad value", BOOKDISK_PATH, "bookdisk", "--page=9 GARDEN.COM", "--page takes 0 to 7"},
      {"a value missing", BOOKDISK_PATH, "bookdisk", "--keys", "--keys: 1 required FILE missing"},
      {"no source", BOOKC_PATH, "bookc", "-o OUT.COM", "SOURCE is required"},
      {"no output", BOOKC_PATH, "bookc", "book.txt", "--output is required"},
      {"two sources", BOOKC_PATH, "bookc", "book.txt other.txt -o OUT.COM", "unexpected argument other.txt"},
      {"no program", SCRIPTC_PATH, "scriptc", "menu.txt -o OUT.COM", "--program is required"},
      {"an unknown program", SCRIPTC_PATH, "scriptc", "menu.txt --program chooser9 -o OUT.COM",
       "unknown program chooser9 (chooser1, chooser2, chooser3 or diskinfo)"},
      {"no output file", SHELLFILE_PATH, "shellfile", "", "--output is required"},
      {"an argument", SHELLFILE_PATH, "shellfile", "-o X.COM extra", "unexpected argument extra"},
      {"an unknown option after an argument", BOOKC_PATH, "bookc", "book.txt other.txt --ouput X.COM",
       "unknown option --ouput"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolRun r = run(dir, c.program, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, usage_error(c.name, c.message));
  }
  EXPECT_FALSE(fs::exists(dir.path() / "OUT.COM"));
  EXPECT_FALSE(fs::exists(dir.path() / "X.COM"));
}

TEST_F(CommandLine, AFileThatIsNoProgramIsRefusedBeforeTheTerminalIsAskedFor) {
  dir.write("notes.txt", "# Notes\nNot a program.\n");
  dir.write("huge.com", std::string(70000, 'x'));
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      // Standard input is no terminal here: the file is looked at first.
      {"notes.txt", "C:\\NOTES.TXT: not a program this machine can run"},
      {"huge.com", "C:\\HUGE.COM: too large for a program image"},
      {"--keys none.keys notes.txt", "C:\\NOTES.TXT: not a program this machine can run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun r = run(dir, BOOKDISK_PATH, c.args);
    EXPECT_EQ(r.status, 126);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "bookdisk: " + c.message + "\n");
  }
}

TEST_F(CommandLine, TheHelpMarksWhatMustBeGiven) {
  struct Case {
    std::string program;
    std::vector<std::string> required;  // the start of each line that must say REQUIRED
  };
  const Case cases[] = {
      {BOOKDISK_PATH, {"  PROGRAM "}},
      {BOOKC_PATH, {"  SOURCE ", "  -o,--output "}},
      {SCRIPTC_PATH, {"  SOURCE ", "  --program ", "  -o,--output "}},
      {FONTC_PATH, {"  SOURCE ", "  -o,--output "}},
      {SHELLFILE_PATH, {"  -o,--output "}},
  };
  for (const Case& c : cases) {
    std::string help = run(dir, c.program, "--help").out;
    for (const std::string& start : c.required) {
      size_t at = help.find("\n" + start);
      ASSERT_NE(at, std::string::npos) << start << " is not in\n" << help;
      std::string line = help.substr(at + 1, help.find('\n', at + 1) - at - 1);
      EXPECT_NE(line.find(" REQUIRED "), std::string::npos) << line;
    }
  }
}

TEST_F(CommandLine, ShortOptionsTakeTheirValueJoinedOrApart) {
  EXPECT_EQ(run(dir, BOOKC_PATH, "book.txt -oA.COM").status, 0);
  EXPECT_EQ(run(dir, BOOKC_PATH, "-o B.COM book.txt").status, 0);
  EXPECT_EQ(run(dir, BOOKC_PATH, "book.txt --output C.COM").status, 0);
  EXPECT_EQ(read_file(dir.path() / "A.COM"), read_file(dir.path() / "B.COM"));
  EXPECT_EQ(read_file(dir.path() / "A.COM"), read_file(dir.path() / "C.COM"));
  EXPECT_FALSE(read_file(dir.path() / "A.COM").empty());
}

TEST_F(CommandLine, ADashIsStandardInputAndStandardOutputNeverAFile) {
  std::string source = read_file(dir.path() / "book.txt");
  bookc::CompileResult compiled = bookc::compile_book(source, "book.txt");
  ASSERT_TRUE(compiled.ok());
  ToolRun piped = run(dir, BOOKC_PATH, "- -o -", source);
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.out, std::string(compiled.image.begin(), compiled.image.end()));
  EXPECT_FALSE(fs::exists(dir.path() / "-"));

  // Errors in standard input name it as such.
  ToolRun bad = run(dir, BOOKC_PATH, "- -o OUT.COM", ".title T\n.chapter C\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "<stdin>:2: chapter \"C\" has no lines\n");

  ToolRun menu = run(dir, SCRIPTC_PATH, "- --program diskinfo -o -", "NA1,,hello\n");
  EXPECT_EQ(menu.status, 0) << menu.err;
  ToolRun menu_file = run(dir, SCRIPTC_PATH, "menu-in.txt --program diskinfo -o MENU.COM");
  EXPECT_EQ(menu_file.status, 1);  // no such file yet
  dir.write("menu-in.txt", "NA1,,hello\n");
  run(dir, SCRIPTC_PATH, "menu-in.txt --program diskinfo -o MENU.COM");
  EXPECT_EQ(menu.out, read_file(dir.path() / "MENU.COM"));

  ToolRun font = run(dir, FONTC_PATH, "- -o -", read_file(dir.path() / "font.txt"));
  EXPECT_EQ(font.status, 0) << font.err;
  run(dir, FONTC_PATH, "font.txt -o FONT.BIN");
  EXPECT_EQ(font.out, read_file(dir.path() / "FONT.BIN"));
  ToolRun bad_font = run(dir, FONTC_PATH, "- -o -", "font 9\n");
  EXPECT_EQ(bad_font.status, 1);
  EXPECT_EQ(bad_font.err.rfind("<stdin>:1: ", 0), 0u) << bad_font.err;

  ToolRun shell = run(dir, SHELLFILE_PATH, "-o -");
  EXPECT_EQ(shell.status, 0);
  EXPECT_EQ(shell.out.rfind("BOOKDISK COMMAND SHELL", 0), 0u);
  EXPECT_FALSE(fs::exists(dir.path() / "-"));
}

TEST_F(CommandLine, TwoDashesEndTheOptions) {
  dir.write("-odd.txt", read_file(dir.path() / "book.txt"));
  ToolRun r = run(dir, BOOKC_PATH, "-o ODD.COM -- -odd.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir.path() / "ODD.COM"));
  // Without them the name is read as the option -o with the value dd.txt.
  ToolRun without = run(dir, BOOKC_PATH, "-odd.txt");
  EXPECT_EQ(without.status, 2);
  EXPECT_EQ(without.err, usage_error("bookc", "SOURCE is required"));
}

TEST_F(CommandLine, TheRunnersOptionsEndAtTheProgram) {
  // Words after PROGRAM are the program's, even when they look like options.
  ToolRun r = run(dir, BOOKDISK_PATH, "--keys none.keys --screen - GARDEN.COM 0 --bogus");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ToolRun dashes = run(dir, BOOKDISK_PATH, "--keys none.keys --screen - -- GARDEN.COM 0");
  EXPECT_EQ(dashes.status, 0) << dashes.err;
  EXPECT_EQ(dashes.out, r.out);
}

}  // namespace
