// DOS handles over host files, redirection of standard output, and
// directory search.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/read_file.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TempDir;
using testing_support::TestMachine;

class FileServicesTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<TestMachine> t;
  static constexpr uint16_t kData = 0x2000;  // a scratch segment for names and buffers

  void SetUp() override {
    dir.write("Hello.txt", "hello, world");
    dir.write("sub/A.DAT", "a");
    dir.write("sub/B.DAT", "b");
    dir.write("sub/C.TXT", "c");
    MachineConfig config;
    config.drives = {{2, dir.path()}};
    t = std::make_unique<TestMachine>("", config);
  }

  Registers call(uint8_t ah, uint8_t al = 0, const std::string& name = "", uint16_t bx = 0,
                 uint16_t cx = 0) {
    return t->dos_call(kData, ah, al, name, bx, cx);
  }

  std::string host_file(const std::string& name) { return testing_support::read_file(dir.path() / name); }
};

TEST_F(FileServicesTest, OpenReadSeekAndClose) {
  Registers open = call(0x3D, 0, "c:\\HELLO.TXT");
  ASSERT_FALSE(open.carry);
  uint16_t h = open.ax;
  EXPECT_GE(h, 5);
  Registers seek;
  seek.ax = 0x4200;
  seek.bx = h;
  seek.dx = 7;
  t->machine->interrupt(0x21, seek);
  EXPECT_FALSE(seek.carry);
  Registers read;
  read.ax = 0x3F00;
  read.bx = h;
  read.cx = 100;
  read.ds = kData;
  read.dx = 0x100;
  t->machine->interrupt(0x21, read);
  ASSERT_FALSE(read.carry);
  EXPECT_EQ(read.ax, 5);
  EXPECT_EQ(t->memory().read_string(linear(kData, 0x100), 5), "world");
  EXPECT_FALSE(call(0x3E, 0, "", h).carry);
  EXPECT_TRUE(call(0x3E, 0, "", h).carry);  // closed already
  EXPECT_EQ(call(0x3D, 0, "NOPE.TXT").ax, kErrorFileNotFound);
}

TEST_F(FileServicesTest, RedirectedStandardOutputGoesToTheFile) {
  Registers created = call(0x3C, 0, "OUT.TXT");
  ASSERT_FALSE(created.carry);
  uint16_t file = created.ax;
  Registers saved = call(0x45, 0, "", 1);  // keep the screen
  ASSERT_FALSE(saved.carry);
  ASSERT_FALSE(call(0x46, 0, "", file, 1).carry);
  t->memory().write_string(linear(kData, 0x200), "to the file$");
  Registers print;
  print.ax = 0x0900;
  print.ds = kData;
  print.dx = 0x200;
  t->machine->interrupt(0x21, print);
  ASSERT_FALSE(call(0x46, 0, "", saved.ax, 1).carry);  // back to the screen
  call(0x3E, 0, "", saved.ax);
  call(0x3E, 0, "", file);
  EXPECT_EQ(host_file("OUT.TXT"), "to the file");
  print.ax = 0x0900;
  t->memory().write_string(linear(kData, 0x200), "X$");
  t->machine->interrupt(0x21, print);
  EXPECT_EQ(t->memory().read8(linear(0xB800, 0)), 'X');
}

TEST_F(FileServicesTest, FindFirstAndNextMatchWildcardsInOrder) {
  Registers dta;
  dta.ax = 0x1A00;
  dta.ds = kData;
  dta.dx = 0x300;
  t->machine->interrupt(0x21, dta);
  std::vector<std::string> found;
  Registers r = call(0x4E, 0, "SUB\\*.DAT");
  while (!r.carry) {
    found.push_back(t->memory().read_string(linear(kData, 0x300 + 0x1E)));
    r = call(0x4F);
  }
  EXPECT_EQ(r.ax, kErrorNoMoreFiles);
  EXPECT_EQ(found, (std::vector<std::string>{"A.DAT", "B.DAT"}));
  EXPECT_EQ(t->memory().read32(linear(kData, 0x300 + 0x1A)), 1u);
  EXPECT_EQ(call(0x4E, 0, "SUB\\*.EXE").ax, kErrorFileNotFound);
  EXPECT_EQ(call(0x4E, 0, "NODIR\\*.*").ax, kErrorPathNotFound);
}

TEST_F(FileServicesTest, NamesNeverLeaveTheDrive) {
  Registers created = call(0x3C, 0, "..\\..\\ESCAPE.TXT");
  ASSERT_FALSE(created.carry);
  call(0x3E, 0, "", created.ax);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "ESCAPE.TXT"));
  EXPECT_TRUE(call(0x3C, 0, "D:\\X.TXT").carry);
}

TEST_F(FileServicesTest, HandleTableFullIsReported) {
  uint16_t last_error = 0;
  for (int i = 0; i < 30; ++i) {
    Registers r = call(0x3D, 0, "HELLO.TXT");
    if (r.carry) {
      last_error = r.ax;
      break;
    }
  }
  EXPECT_EQ(last_error, kErrorTooManyFiles);
}

}  // namespace
}  // namespace platform
