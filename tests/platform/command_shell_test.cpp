// The command shell: "/C text" runs a program of the drives through DOS
// exec, a batch file line by line, anything else through the host's
// /bin/sh in the drive's directory, its output written to DOS handle 1.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/host_shell.h"
#include "host/screen_dump.h"
#include "platform/dos/command_shell.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::TestMachine;

// A child: "KID" and an exit code; it prints "kid" and its tail through
// DOS, then ends with the code.
ProgramKind kid_kind() {
  ProgramKind k;
  k.name = "test child";
  k.check = [](std::span<const uint8_t> f) {
    ProgramCheck c;
    if (f.size() == 4 && f[0] == 'K' && f[1] == 'I' && f[2] == 'D') c.result = Recognition::accepted;
    return c;
  };
  k.run = [](Machine& m, uint16_t psp) {
    for (char c : "kid" + PspView(m.memory(), psp).tail() + "\r\n") {
      Registers r;
      r.ax = 0x0200;
      r.set_dl(uint8_t(c));
      m.interrupt(0x21, r);
    }
    Registers r;
    r.ax = uint16_t(0x4C00 | m.memory().read8(psp, 0x103));
    m.interrupt(0x21, r);
  };
  return k;
}

std::vector<std::string> text_rows(Machine& m) {
  std::istringstream in(host::screen_text(m));
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(line);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

struct ShellCase {
  const char* name;
  const char* tail;
  std::vector<std::string> rows;
  int code = 0;
  std::vector<std::pair<std::string, std::string>> files = {};
  std::vector<std::string> env = {};
};

const ShellCase kShellCases[] = {
    {"a host command", " /C printf hello", {"hello"}},
    {"lower-case /c", " /c printf 'a\\nb\\n'", {"a", "b"}},
    {"the host command's exit status", " /C exit 3", {}, 3},
    {"in the drive's directory", " /C ls", {"COMMAND.COM", "MARKER.TXT"}, 0, {{"MARKER.TXT", "x"}}},
    {"its errors show too", " /C printf oops >&2; exit 1", {"oops"}, 1},
    {"ECHO is the shell's own", " /C ECHO  two  blanks", {" two  blanks"}},
    {"no input: a reading command sees the end", " /C read x || echo none", {"none"}},
    {"a program of the drives runs through DOS", " /C KID 1 2", {"kid 1 2"}, 5, {{"KID.COM", "KID\x05"}}},
    {"found along the shell's PATH", " /C KID", {"kid"}, 0, {{"BIN/KID.EXE", std::string("KID\0", 4)}},
     {"PATH=C:\\NONE;C:\\BIN"}},
    {"a batch file, its words and its quiet lines", " /C GO a b",
     {"kid a", "done b %"}, 0,
     {{"KID.COM", std::string("KID\0", 4)},
      {"GO.BAT", "@echo off\r\nREM nothing\r\n:label\r\n\r\nKID %1\r\necho done %2 %%\r\n"}}},
    {"a batch file's last command gives the code", " /C go.bat", {}, 4, {{"GO.BAT", "exit 4\r\n"}}},
    {"environment variables in a batch file", " /C GO", {"C:\\"}, 0, {{"GO.BAT", "echo %PATH%\r\n"}}},
    {"a batch file that starts itself stops", " /C SELF", {"Batch files nested too deeply"}, 1,
     {{"SELF.BAT", "SELF\r\n"}}},
    {"a program file no kind runs", " /C JUNK", {"Bad command or file name"}, 1, {{"JUNK.COM", "junk"}}},
    {"without /C the shell ends at once", " echo x", {}, 0},
};

TEST(CommandShell, Cases) {
  for (const ShellCase& c : kShellCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::path shell = dir.write("COMMAND.COM", command_shell_file());
    for (const auto& [name, text] : c.files) dir.write(name, text);
    MachineConfig config;
    config.drives = {{2, dir.path()}};
    config.environment = c.env;
    config.host_shell = std::make_shared<host::BinShell>();
    TestMachine t("", config);
    t.machine->dos().register_program_kind(command_shell_kind());
    t.machine->dos().register_program_kind(kid_kind());
    Machine::RunResult result = t.machine->run_program(shell, c.tail);
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_EQ(result.exit_code, c.code);
    EXPECT_EQ(text_rows(*t.machine), c.rows);
  }
}

TEST(CommandShell, RedirectionOfProgramsAndBatchFiles) {
  TempDir dir;
  std::filesystem::path shell = dir.write("COMMAND.COM", command_shell_file());
  dir.write("KID.COM", std::string("KID\0", 4));
  dir.write("GO.BAT", "KID one\r\necho two\r\n");
  MachineConfig config;
  config.drives = {{2, dir.path()}};
  TestMachine t("", config);
  t.machine->dos().register_program_kind(command_shell_kind());
  t.machine->dos().register_program_kind(kid_kind());
  ASSERT_TRUE(t.machine->run_program(shell, " /C KID x > OUT.TXT").started);
  ASSERT_TRUE(t.machine->run_program(shell, " /C GO >> OUT.TXT").started);
  ASSERT_TRUE(t.machine->run_program(shell, " /C KID y > NODIR\\OUT.TXT").started);
  // What the batch file's host command printed went through DOS handle 1
  // into the file too, its line end made CR LF.
  EXPECT_EQ(read_file(dir.path() / "OUT.TXT"), "kid x \r\nkid one\r\ntwo\r\n");
  EXPECT_EQ(text_rows(*t.machine), (std::vector<std::string>{"File creation error"}));
}

TEST(CommandShell, HostCommandsNeedTheMachinesLeave) {
  TempDir dir;
  std::filesystem::path shell = dir.write("COMMAND.COM", command_shell_file());
  dir.write("KID.COM", std::string("KID\0", 4));
  dir.write("GO.BAT", "@echo off\r\nKID %1\r\necho done\r\ntouch MARK\r\n");
  MachineConfig config;
  config.drives = {{2, dir.path()}};
  TestMachine t("", config);
  t.machine->dos().register_program_kind(command_shell_kind());
  t.machine->dos().register_program_kind(kid_kind());
  Machine::RunResult host = t.machine->run_program(shell, " /C touch MARK");
  ASSERT_TRUE(host.started);
  EXPECT_EQ(host.exit_code, 1);
  // Programs of the drives, batch files and ECHO still work.
  ASSERT_TRUE(t.machine->run_program(shell, " /C GO a").started);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "MARK"));
  EXPECT_EQ(text_rows(*t.machine), (std::vector<std::string>{"Bad command or file name", "kid a",
                                                              "done", "Bad command or file name"}));
}

TEST(CommandShell, OnlyItsOwnFileIsAccepted) {
  ProgramKind k = command_shell_kind();
  std::vector<uint8_t> file = command_shell_file();
  EXPECT_EQ(k.check(file).result, Recognition::accepted);
  file[0] = 'X';
  EXPECT_EQ(k.check(file).result, Recognition::not_mine);
}

}  // namespace
}  // namespace platform
