#include "platform/dos/drives.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform
