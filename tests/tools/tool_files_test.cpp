// The authoring tools' files, as a person starts the tools: sources read
// with a bound (a directory or /dev/zero is an error, not an empty or an
// endless source), outputs that never replace what is not a regular file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/read_file.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"

namespace {

using testing_support::read_file;

namespace fs = std::filesystem;
using testing_support::TempDir;

struct ToolRun {
  int status = -1;
  std::string err;
};

// Runs a command line in dir, bounded in time, and in memory where the
// build allows it (AddressSanitizer reserves more address space than any
// such limit), so that a tool that reads without end fails fast instead of
// taking the machine's memory.
ToolRun run(const std::string& command, const fs::path& dir) {
  std::string limit;
#ifndef BOOKDISK_TEST_ASAN
  limit = "ulimit -v 1000000; ";
#endif
  std::string line = "cd '" + dir.string() + "' && (" + limit + "exec timeout 20 " + command + ") 2>err.txt";
  int status = std::system(line.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir / "err.txt")};
}

const std::string kBookc = BOOKC_PATH;
const std::string kScriptc = SCRIPTC_PATH;
const std::string kFontc = FONTC_PATH;
const std::string kShellfile = SHELLFILE_PATH;

struct Tool {
  const char* name;
  std::string source;  // a good source, written as SOURCE
  std::string command; // with SOURCE and OUT standing for the files
};

std::vector<Tool> tools() {
  return {
      {"bookc", ".title T\n.chapter C\nline\n", kBookc + " SOURCE -o OUT"},
      {"scriptc", "Q\n", kScriptc + " SOURCE --program chooser1 -o OUT"},
      {"fontc", read_file(FONT_DIR "/font1.font"), kFontc + " SOURCE -o OUT"},
      {"shellfile", "", kShellfile + " -o OUT"},
  };
}

std::string with(std::string command, const std::string& source, const std::string& out) {
  command.replace(command.find("OUT"), 3, out);
  if (auto at = command.find("SOURCE"); at != std::string::npos) command.replace(at, 6, source);
  return command;
}

TEST(ToolFiles, AnOutputThatIsNoRegularFileIsNeverReplaced) {
  for (const Tool& t : tools()) {
    SCOPED_TRACE(t.name);
    TempDir dir;
    dir.write("SOURCE", t.source);
    ASSERT_EQ(::mkfifo((dir.path() / "FIFO").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir.path() / "NULL");
    fs::create_directory(dir.path() / "DIR");
    struct Case {
      const char* target;
      const char* reason;
    };
    for (const Case& c : {Case{"FIFO", "not a regular file"}, Case{"NULL", "not a regular file"},
                          Case{"DIR", "Is a directory"}}) {
      SCOPED_TRACE(c.target);
      ToolRun r = run(with(t.command, "SOURCE", c.target), dir.path());
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, std::string(t.name) + ": cannot write " + c.target + ": " + c.reason + "\n");
    }
    EXPECT_TRUE(fs::is_fifo(dir.path() / "FIFO"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "NULL"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "DIR"));
    // A regular target is replaced through a temporary file, which does
    // not stay behind.
    dir.write("OUT", "old");
    ToolRun good = run(with(t.command, "SOURCE", "OUT"), dir.path());
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_NE(read_file(dir.path() / "OUT"), "old");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DIR", "FIFO", "NULL", "OUT", "SOURCE", "err.txt"}));
    EXPECT_EQ(fs::status(dir.path() / "OUT").permissions() & fs::perms::owner_read, fs::perms::owner_read);
  }
}

TEST(ToolFiles, ASourceThatIsNoTextFileIsAnError) {
  for (const Tool& t : tools()) {
    if (t.command.find("SOURCE") == std::string::npos) continue;
    SCOPED_TRACE(t.name);
    TempDir dir;
    fs::create_directory(dir.path() / "DIR");
    struct Case {
      const char* source;
      const char* message;
    };
    const Case cases[] = {
        {"DIR", "cannot read DIR: Is a directory"},
        {"/dev/zero", "cannot read /dev/zero: larger than 1048576 bytes"},
        {"MISSING", "cannot read MISSING: No such file or directory"},
        {"- </dev/zero", "cannot read standard input: larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.source);
      ToolRun r = run(with(t.command, c.source, "OUT"), dir.path());
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, std::string(t.name) + ": " + c.message + "\n");
      EXPECT_FALSE(fs::exists(dir.path() / "OUT"));
    }
  }
}

}  // namespace
