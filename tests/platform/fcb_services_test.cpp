// DOS parse file name (29h): drives, names, extensions, wildcards, options.

#include <gtest/gtest.h>

#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TestMachine;

struct Case {
  const char* text;
  uint8_t options;
  uint8_t al;
  uint8_t drive;
  const char* name;  // 11 characters
  int consumed;
};

const Case kCases[] = {
    {"C:", 0x06, 0x00, 3, "????????   ", 2},  // the drive test: the name is left as it was
    {"Q:", 0x06, 0xFF, 17, "????????   ", 2},
    {"0", 0x01, 0x00, 0, "0          ", 1},
    {" ,vol17.exe rest", 0x01, 0x00, 0, "VOL17   EXE", 11},
    {"c:*.b?t", 0x00, 0x01, 3, "????????B?T", 7},
    {"averylongname.text", 0x00, 0x00, 0, "AVERYLONTEX", 18},
    {"", 0x01, 0x00, 0, "           ", 0},
    {"/C dir", 0x01, 0x00, 0, "           ", 0},
};

TEST(FcbServices, ParseFileName) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    MachineConfig config;
    config.drives = {{2, std::filesystem::temp_directory_path()}};
    TestMachine t("", config);
    Memory& mem = t.memory();
    mem.write_string(linear(0x2000, 0), c.text);
    mem.fill(linear(0x2100, 0), 12, '?');
    mem.write8(linear(0x2100, 0), 0x55);
    Registers r;
    r.ax = Registers::make(0x29, c.options);
    r.ds = 0x2000;
    r.si = 0;
    r.es = 0x2100;
    r.di = 0;
    t.machine->interrupt(0x21, r);
    EXPECT_EQ(r.al(), c.al);
    uint8_t drive = mem.read8(linear(0x2100, 0));
    EXPECT_EQ(drive, c.options & 0x02 && c.drive == 0 ? 0x55 : c.drive);
    std::string name;
    for (int i = 1; i <= 11; ++i) name.push_back(char(mem.read8(linear(0x2100, uint16_t(i)))));
    EXPECT_EQ(name, std::string(c.name).substr(0, 11));
    EXPECT_EQ(r.si, c.consumed);
  }
}

}  // namespace
}  // namespace platform
