// A menu program on a drive that holds links out of it, a FIFO and device
// names, end to end: compiled with scriptc, run headless by bookdisk. What
// it launches, redirects and shows stays inside the drive, and nothing
// waits on the FIFO.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/read_file.h"
#include "support/temp_dir.h"

namespace {

using testing_support::read_file;

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(HostileFilesEndToEnd, AMenuReachesNothingOutsideItsDrive) {
  testing_support::TempDir root;
  fs::path drive = root.path() / "drive", outside = root.path() / "outside";
  root.write("outside/SECRET.TXT", "secret");
  root.write("drive/menu.src",
             "1ACOMMAND /C ECHO into the link > LINK.TXT\n"
             "1ACOMMAND /C ECHO through the link > LINKOUT\\NEW.TXT\n"
             "1ACOMMAND /C ECHO swallowed > NUL\n"
             "1ACOMMAND /C ECHO swallowed too > SUB\\NUL.TXT\n"
             "gA/Q LINK.TXT\n"
             "gA/Q FIFO.TXT\n"
             "gA/Q LINKOUT\\SECRET.TXT\n"
             "Q\n");
  fs::create_directory(drive / "SUB");
  fs::copy_file(COMMAND_SHELL, drive / "COMMAND.COM");
  fs::create_symlink(outside / "SECRET.TXT", drive / "LINK.TXT");
  fs::create_symlink("../outside", drive / "LINKOUT");
  ASSERT_EQ(::mkfifo((drive / "FIFO.TXT").c_str(), 0644), 0);
  root.write("drive/keys.txt", "");
  std::vector<std::string> drive_before = names_in(drive);
  std::string cd = "cd '" + drive.string() + "' && ";
  ASSERT_EQ(std::system((cd + "'" SCRIPTC_BINARY "' menu.src --program chooser3 -o MENU.COM").c_str()), 0);
  drive_before.push_back("MENU.COM");
  std::sort(drive_before.begin(), drive_before.end());
  int status = std::system(
      (cd + "timeout 30 '" BOOKDISK_BINARY "' --keys keys.txt --screen screen.txt MENU.COM 2>errors.txt").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(drive / "errors.txt");
  // The redirections that would lead out fail, so the shell's output shows
  // on the screen; NUL takes its output and leaves no file.
  std::string screen = read_file(drive / "screen.txt");
  std::istringstream rows(screen);
  std::string row0, row1, row2;
  std::getline(rows, row0);
  std::getline(rows, row1);
  std::getline(rows, row2);
  EXPECT_EQ(row0.substr(0, 13), "into the link");
  EXPECT_EQ(row1.substr(0, 16), "through the link");
  EXPECT_EQ(row2.find_first_not_of(' '), std::string::npos) << row2;
  EXPECT_EQ(screen.find("secret"), std::string::npos);
  EXPECT_EQ(screen.find("swallowed"), std::string::npos);
  EXPECT_EQ(names_in(outside), std::vector<std::string>{"SECRET.TXT"});
  EXPECT_EQ(read_file(outside / "SECRET.TXT"), "secret");
  std::vector<std::string> drive_after = names_in(drive);
  std::erase_if(drive_after, [](const std::string& n) { return n == "screen.txt" || n == "errors.txt"; });
  EXPECT_EQ(drive_after, drive_before);
  EXPECT_TRUE(fs::is_fifo(drive / "FIFO.TXT"));
}

}  // namespace
