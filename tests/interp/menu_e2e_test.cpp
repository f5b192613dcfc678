// The script compiler and the runner as a person uses them: a script
// compiled with scriptc, run headless by bookdisk, the screen it leaves.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "support/bookdisk_run.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#ifndef BOOKDISK_BINARY
#error "BOOKDISK_BINARY names the runner under test"
#endif
#ifndef SCRIPTC_BINARY
#error "SCRIPTC_BINARY names the script compiler under test"
#endif

namespace {

using testing_support::BookdiskRun;
using testing_support::run_bookdisk;
using testing_support::TempDir;

// A temporary directory that serves as the working directory for the compiler and as the place
// bookdisk is started in, so an image written by one is found by the other under its plain name.
struct Shell {
  TempDir dir;
  // Returns the command's exit status, or -1 if it did not exit normally, for instance when a
  // signal ended it. Each call overwrites out.txt and errors.txt, so errors.txt has to be read
  // before the next one. The directory is put in single quotes, so its path must not contain one.
  int run(const std::string& command) {
    std::string full = "cd '" + dir.path().string() + "' && " + command + " >out.txt 2>errors.txt";
    int status = std::system(full.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string file(const std::string& name) { return testing_support::read_file(dir.path() / name); }
  // bookdisk started in the directory.
  BookdiskRun bookdisk(const std::vector<std::string>& options, const std::string& program,
                       const std::vector<std::string>& arguments = {}, const std::string& keys = "") {
    return run_bookdisk({options, program, arguments, keys, dir.path()});
  }
};

const std::string kScriptc = SCRIPTC_BINARY;

// The same image runs twice. Without an argument the script goes to :start, prints its line and
// ends at Q; with the argument m it goes to :m, where the guest name comes from the environment
// and the 256 from the --memory option.
TEST(MenuEndToEnd, CompiledScriptRunsHeadless) {
  Shell sh;
  sh.dir.write("menu.src",
               "# start at the label the command line names\n"
               "BCstart\nBA%1\n:start\n@Welcome\nQ\n:m\n@Menu for %GUEST% with %{VAR}]% KB\n");
  ASSERT_EQ(sh.run("'" + kScriptc + "' menu.src --program chooser1 -o MENU.COM"), 0) << sh.file("errors.txt");
  BookdiskRun run = sh.bookdisk({}, "MENU.COM");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.row(0), "Welcome");
  run = sh.bookdisk({"--memory", "256", "--env", "GUEST=Ann"}, "MENU.COM", {"m"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.row(0), "Menu for Ann with 256 KB");
}

// The compiler tells two failures apart by exit status: 1 for an error in the source, reported
// with file and line and leaving no image behind, and 2 for a program name it does not know.
TEST(MenuEndToEnd, ABrokenSourceWritesNoImage) {
  Shell sh;
  sh.dir.write("menu.src", "@fine\n@{NOPE}\n");
  EXPECT_EQ(sh.run("'" + kScriptc + "' menu.src --program diskinfo -o MENU.COM"), 1);
  EXPECT_EQ(sh.file("errors.txt"), "menu.src:2: unknown token {NOPE}\n");
  EXPECT_FALSE(std::filesystem::exists(sh.dir.path() / "MENU.COM"));
  EXPECT_EQ(sh.run("'" + kScriptc + "' menu.src --program chooser9 -o MENU.COM"), 2);
}

TEST(MenuEndToEnd, ABrokenImageIsRefused) {
  Shell sh;
  sh.dir.write("menu.src", "@x\n");
  ASSERT_EQ(sh.run("'" + kScriptc + "' menu.src --program chooser3 -o MENU.COM"), 0);
  std::string image = sh.file("MENU.COM");
  // 300h bytes end inside the engine area, before any script text, so the loader reports a
  // truncated image and bookdisk ends with 126.
  sh.dir.write("CUT.COM", image.substr(0, 0x300));
  BookdiskRun run = sh.bookdisk({}, "CUT.COM");
  EXPECT_EQ(run.status, 126);
  EXPECT_NE(run.errors.find("truncated"), std::string::npos) << run.errors;
}

}  // namespace

namespace {

TEST(MenuEndToEnd, ABookStartedThroughABatchFileAndAHostCommand) {
  Shell sh;
  // The COMMAND.COM of the build's payloads.
  std::string shell = testing_support::read_file(COMMAND_SHELL);
  ASSERT_FALSE(shell.empty()) << COMMAND_SHELL;
  sh.dir.write("COMMAND.COM", shell);
  std::string image = testing_support::read_file(SAMPLE_BOOK);
  ASSERT_FALSE(image.empty()) << SAMPLE_BOOK;
  sh.dir.write("GARDEN.COM", image);
  // The batch file hands its first argument on, so "1AGO 0" ends up as GARDEN 0 and opens the
  // chapter index.
  sh.dir.write("GO.BAT", "@echo off\r\nGARDEN %1\r\n");
  // The doubled backslash leaves \n in the script for the host's printf to turn into a line end.
  // The second book start redirects standard output.
  sh.dir.write("menu.src", "Zprintf 'from the host\\n'\n1AGO 0\n@back\n1AGARDEN 0 >BOOK.TXT\n@again\n");
  ASSERT_EQ(sh.run("'" + kScriptc + "' menu.src --program chooser1 -o MENU.COM"), 0) << sh.file("errors.txt");
  // Without keys the run stops in the book's chapter index.
  BookdiskRun run = sh.bookdisk({}, "MENU.COM");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(run.shows("Choosing a Spot")) << run.screen;
  // Esc leaves the book each time; the book restores the screen it found.
  run = sh.bookdisk({"--host-shell"}, "MENU.COM", {}, "Esc wait:1 Esc");
  // Each Esc closes one book, the first started by the batch file and the second directly. The
  // three texts stand on adjoining rows only if both books put the screen and cursor back.
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.row(0), "from the host");
  EXPECT_EQ(run.row(1), "back");
  EXPECT_EQ(run.row(2), "again");
}

}  // namespace
