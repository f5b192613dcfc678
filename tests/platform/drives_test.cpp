#include "platform/dos/drives.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "support/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

class DrivesTest : public ::testing::Test {
 protected:
  TempDir dir;
  Drives drives;
  void SetUp() override {
    dir.write("Games/Menu/Chooser3.exe", "x");
    dir.write("README.TXT", "x");
    drives.map(2, dir.path());
    drives.set_current_drive(2);
  }
};

TEST_F(DrivesTest, NamesMatchWithoutRegardToCase) {
  auto r = drives.resolve("C:\\GAMES\\MENU\\CHOOSER3.EXE");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->exists);
  EXPECT_EQ(r->dos_path, "C:\\GAMES\\MENU\\CHOOSER3.EXE");
  EXPECT_EQ(r->host.filename(), "Chooser3.exe");
  EXPECT_TRUE(drives.resolve("readme.txt")->exists);
  EXPECT_FALSE(drives.resolve("C:\\NOPE.TXT")->exists);
}

TEST_F(DrivesTest, DotDotNeverLeavesTheRoot) {
  auto r = drives.resolve("C:\\..\\..\\..\\README.TXT");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->exists);
  EXPECT_EQ(r->dos_path, "C:\\README.TXT");
  EXPECT_EQ(r->host.parent_path(), std::filesystem::weakly_canonical(dir.path()));
}

TEST_F(DrivesTest, RelativePathsFollowTheCurrentDirectory) {
  ASSERT_TRUE(drives.change_directory("games\\menu"));
  EXPECT_EQ(drives.current_directory(2), "GAMES\\MENU");
  EXPECT_TRUE(drives.resolve("CHOOSER3.EXE")->exists);
  EXPECT_TRUE(drives.resolve("..\\..\\README.TXT")->exists);
  EXPECT_FALSE(drives.change_directory("README.TXT"));
}

TEST_F(DrivesTest, UnmappedDrivesResolveToNothing) {
  EXPECT_FALSE(drives.resolve("D:\\X"));
  EXPECT_FALSE(drives.resolve("1:\\X"));
  EXPECT_EQ(drives.dos_path_of(dir.path() / "Games" / "Menu" / "Chooser3.exe"),
            "C:\\GAMES\\MENU\\CHOOSER3.EXE");
  EXPECT_FALSE(drives.dos_path_of("/"));
}

// A name looked up while it was the drive's own and made a link out before
// it is opened: the open refuses it, whatever the open is for. Links that
// stay inside open as before.
TEST_F(DrivesTest, AnOpenFollowsNoLinkSwappedInAfterTheLookUp) {
  namespace fs = std::filesystem;
  TempDir outside;
  outside.write("SECRET.TXT", "secret");
  fs::create_directories(outside.path() / "DIR");
  dir.write("FILE.TXT", "in");
  fs::create_directories(dir.path() / "SUB");
  fs::create_symlink("README.TXT", dir.path() / "INLINK.TXT");
  struct Case {
    const char* what;
    const char* name;
    fs::path leads_to;
    int flags;
  };
  const Case cases[] = {
      {"read", "FILE.TXT", outside.path() / "SECRET.TXT", O_RDONLY},
      {"write", "FILE.TXT", outside.path() / "SECRET.TXT", O_RDWR},
      {"create", "NEW.TXT", outside.path() / "NEW.TXT", O_RDWR | O_CREAT},
      {"a directory", "SUB", outside.path() / "DIR", O_RDONLY | O_DIRECTORY},
      {"a file in it", "SUB\\X.TXT", outside.path() / "DIR", O_RDWR | O_CREAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = drives.resolve(c.name);
    ASSERT_TRUE(r);
    std::string first = std::string(c.name).substr(0, std::string(c.name).find('\\'));
    fs::remove_all(dir.path() / first);
    fs::create_symlink(c.leads_to, dir.path() / first);
    errno = 0;
    int fd = drives.open(*r, c.flags);
    EXPECT_EQ(fd, -1);
    if (fd >= 0) ::close(fd);
    fs::remove(dir.path() / first);
  }
  EXPECT_FALSE(fs::exists(outside.path() / "NEW.TXT"));
  EXPECT_TRUE(fs::is_empty(outside.path() / "DIR"));
  int fd = drives.open(*drives.resolve("INLINK.TXT"), O_RDONLY);
  EXPECT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(drives.read(*drives.resolve("INLINK.TXT"), 10).bytes, std::vector<uint8_t>{'x'});
}

}  // namespace
}  // namespace platform
