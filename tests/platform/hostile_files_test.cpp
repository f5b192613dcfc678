// What a drive's directory may hold that DOS must not follow or open as a
// file: symbolic links out of the drive, FIFOs, device nodes and sockets,
// host files named like DOS devices, names longer than DOS takes, and a
// program file too large for an image.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/screen_dump.h"
#include "platform/dos/command_shell.h"
#include "platform/dos/records.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::read_file;

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::TestMachine;

// The drive C: is root/drive; root/outside is a directory beside it that no
// DOS call may read, change or add to.
class HostileFilesTest : public ::testing::Test {
 protected:
  TempDir root;
  fs::path drive, outside;
  std::unique_ptr<TestMachine> t;
  MemorySink* lpt1 = nullptr;
  MemorySink* lpt2 = nullptr;
  MemorySink* com1 = nullptr;
  MemorySink* com2 = nullptr;
  bool has_device_node = false;
  std::vector<std::string> outside_before;
  static constexpr uint16_t kData = 0x2000;

  void SetUp() override {
    drive = root.path() / "drive";
    outside = root.path() / "outside";
    root.write("drive/HELLO.TXT", "hello");
    root.write("drive/SUB/IN.TXT", "in sub");
    root.write("outside/SECRET.TXT", "secret");
    fs::create_directories(outside / "DIR");
    fs::create_symlink(outside / "SECRET.TXT", drive / "LINK.TXT");
    fs::create_symlink("../outside", drive / "LINKOUT");
    fs::create_symlink(outside / "NEW.TXT", drive / "DANGLE.TXT");
    fs::create_symlink("HELLO.TXT", drive / "INLINK.TXT");
    fs::create_symlink("SUB", drive / "INDIR");
    fs::create_symlink("/dev/zero", drive / "ZERO.TXT");
    fs::create_symlink("LOOP1", drive / "LOOP2");
    fs::create_symlink("LOOP2", drive / "LOOP1");
    ASSERT_EQ(::mkfifo((drive / "FIFO.TXT").c_str(), 0644), 0);
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socket_path = (drive / "SOCKET.TXT").string();
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(s);
    // A device node of the drive's own, where the host lets us make one.
    has_device_node = ::mknod((drive / "ZERO.DEV").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
    outside_before = outside_entries();
    MachineConfig config;
    config.drives = {{2, drive}};
    t = std::make_unique<TestMachine>("", config);
    PrinterPorts& ports = t->machine->ports();
    lpt1 = &ports.port(PortId::lpt1).attach_new<MemorySink>();
    lpt2 = &ports.port(PortId::lpt2).attach_new<MemorySink>();
    com1 = &ports.port(PortId::com1).attach_new<MemorySink>();
    com2 = &ports.port(PortId::com2).attach_new<MemorySink>();
  }

  Registers call(uint8_t ah, uint8_t al = 0, const std::string& name = "", uint16_t bx = 0, uint16_t cx = 0) {
    return t->dos_call(kData, ah, al, name, bx, cx);
  }
  Registers write(uint16_t handle, const std::string& text) {
    t->memory().write_string(linear(kData, 0x400), text);
    Registers r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = uint16_t(text.size());
    r.ds = kData;
    r.dx = 0x400;
    t->machine->interrupt(0x21, r);
    return r;
  }
  // Reads up to 100 bytes from the handle; the text, or nothing on an error.
  std::optional<std::string> read(uint16_t handle) {
    Registers r;
    r.ax = 0x3F00;
    r.bx = handle;
    r.cx = 100;
    r.ds = kData;
    r.dx = 0x800;
    t->machine->interrupt(0x21, r);
    if (r.carry) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(t->memory().read_block(linear(kData, 0x800), r.ax).data()),
                       r.ax);
  }
  std::vector<std::string> outside_entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(outside)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void expect_outside_untouched() {
    EXPECT_EQ(outside_entries(), outside_before);
    EXPECT_EQ(read_file(outside / "SECRET.TXT"), "secret");
  }
};

TEST_F(HostileFilesTest, LinksOutOfTheDriveAreNothingThere) {
  struct Case {
    const char* what;
    uint8_t function, mode;
    const char* name;
    uint16_t error;
  };
  const Case cases[] = {
      {"open a link to a file outside", 0x3D, 0, "LINK.TXT", kErrorFileNotFound},
      {"open it for writing", 0x3D, 2, "LINK.TXT", kErrorFileNotFound},
      {"create over it", 0x3C, 0, "LINK.TXT", kErrorPathNotFound},
      {"create through a link to a directory outside", 0x3C, 0, "LINKOUT\\NEW.TXT", kErrorPathNotFound},
      {"open through it", 0x3D, 0, "C:\\LINKOUT\\SECRET.TXT", kErrorFileNotFound},
      {"create where a dangling link points outside", 0x3C, 0, "DANGLE.TXT", kErrorPathNotFound},
      {"a loop of links", 0x3D, 0, "LOOP1", kErrorFileNotFound},
      {"find through a link to a directory outside", 0x4E, 0, "LINKOUT\\*.*", kErrorPathNotFound},
      {"change to it", 0x3B, 0, "LINKOUT", kErrorPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Registers r = call(c.function, c.mode, c.name);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, c.error);
    expect_outside_untouched();
  }
  ExecRequest exec;
  exec.path = "LINKOUT\\SECRET.TXT";
  EXPECT_EQ(t->machine->dos().exec(exec).error, kErrorFileNotFound);
}

// Another process swaps names of the drive, as fast as it can, between
// what the drive holds and links out of it, while DOS works on those names:
// the check that a name stays inside and the open must be one step, or
// some open between them follows the link out.
TEST_F(HostileFilesTest, ANameSwappedForALinkOutIsNeverFollowed) {
  root.write("drive/RACE.TXT", "in");
  fs::create_symlink(outside / "SECRET.TXT", drive / "RACE.ALT");
  root.write("drive/RACEDIR/KEEP.TXT", "");
  fs::create_symlink("../outside/DIR", drive / "RACEDIR.ALT");
  root.write("outside/DIR/OUT.TXT", "out");
  outside_before = outside_entries();
  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    const fs::path file = drive / "RACE.TXT", file_link = drive / "RACE.ALT";
    const fs::path dir = drive / "RACEDIR", dir_link = drive / "RACEDIR.ALT";
    while (!stop) {
      ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, file_link.c_str(), RENAME_EXCHANGE);
      ::renameat2(AT_FDCWD, dir.c_str(), AT_FDCWD, dir_link.c_str(), RENAME_EXCHANGE);
      ++swaps;
    }
  });
  Registers dta;
  dta.ax = 0x1A00;
  dta.ds = kData;
  dta.dx = 0x300;
  t->machine->interrupt(0x21, dta);
  auto close = [&](const Registers& opened) {
    if (!opened.carry) call(0x3E, 0, "", opened.ax);
  };
  for (int i = 0; i < 3000; ++i) {
    Registers made = call(0x3C, 0, "RACE.TXT");
    if (!made.carry) write(made.ax, "raced");
    close(made);
    Registers opened = call(0x3D, 2, "RACE.TXT");
    if (!opened.carry) {
      EXPECT_NE(read(opened.ax), "secret");
      write(opened.ax, "raced");
    }
    close(opened);
    if (!call(0x4E, 0, "RACE.TXT").carry) {
      EXPECT_NE(t->memory().get(far_ptr(kData, 0x300), FindResult::kSize), 6u) << "the secret's size";
    }
    for (Registers r = call(0x4E, 0, "RACEDIR\\*.*"); !r.carry; r = call(0x4F)) {
      EXPECT_NE(t->memory().read_string(linear(kData, 0x300 + 0x1E)), "OUT.TXT");
    }
    if (!call(0x3B, 0, "RACEDIR").carry) {
      close(call(0x3C, 0, "MADE.TXT"));
      call(0x3B, 0, "\\");
    }
  }
  stop = true;
  swapper.join();
  EXPECT_GT(swaps.load(), 100);
  expect_outside_untouched();
  EXPECT_EQ(read_file(outside / "DIR" / "OUT.TXT"), "out");
}

TEST_F(HostileFilesTest, LinksInsideTheDriveKeepWorking) {
  Registers open = call(0x3D, 0, "INLINK.TXT");
  ASSERT_FALSE(open.carry);
  EXPECT_EQ(read(open.ax), "hello");
  open = call(0x3D, 0, "INDIR\\IN.TXT");
  ASSERT_FALSE(open.carry);
  EXPECT_EQ(read(open.ax), "in sub");
  Registers created = call(0x3C, 0, "INDIR\\MADE.TXT");
  ASSERT_FALSE(created.carry);
  EXPECT_TRUE(fs::exists(drive / "SUB" / "MADE.TXT"));
  EXPECT_FALSE(call(0x3B, 0, "INDIR").carry);
}

TEST_F(HostileFilesTest, FindListsOnlyFilesAndDirectoriesOfTheDrive) {
  Registers dta;
  dta.ax = 0x1A00;
  dta.ds = kData;
  dta.dx = 0x300;
  t->machine->interrupt(0x21, dta);
  std::vector<std::string> found;
  Registers r = call(0x4E, 0, "*.*", 0, 0x10);
  while (!r.carry) {
    found.push_back(t->memory().read_string(linear(kData, 0x300 + 0x1E)));
    r = call(0x4F);
  }
  EXPECT_EQ(found, (std::vector<std::string>{"HELLO.TXT", "INDIR", "INLINK.TXT", "SUB"}));
}

TEST_F(HostileFilesTest, OnlyRegularFilesOpenAsFiles) {
  struct Case {
    const char* what;
    uint8_t function, mode;
    const char* name;
  };
  // Each would block or read without end if it were opened as a file.
  const Case cases[] = {
      {"a FIFO", 0x3D, 0, "FIFO.TXT"},
      {"a FIFO for writing", 0x3D, 1, "FIFO.TXT"},
      {"a FIFO created over", 0x3C, 0, "FIFO.TXT"},
      {"a device node", 0x3D, 0, "ZERO.DEV"},
      {"a device node created over", 0x3C, 0, "ZERO.DEV"},
      {"a socket", 0x3D, 2, "SOCKET.TXT"},
      {"a directory", 0x3D, 0, "SUB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!has_device_node && std::string(c.name) == "ZERO.DEV") continue;
    Registers r = call(c.function, c.mode, c.name);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, kErrorAccessDenied);
  }
  EXPECT_TRUE(fs::is_fifo(drive / "FIFO.TXT"));
  EXPECT_TRUE(!has_device_node || fs::is_character_file(drive / "ZERO.DEV"));
  for (const char* name : {"FIFO.TXT", "ZERO.DEV"}) {
    if (!has_device_node && std::string(name) == "ZERO.DEV") continue;
    ExecRequest exec;
    exec.path = name;
    EXPECT_EQ(t->machine->dos().exec(exec).error, kErrorAccessDenied) << name;
  }
  // A link to a device node outside the drive is a link out like any other.
  EXPECT_EQ(call(0x3D, 0, "ZERO.TXT").ax, kErrorFileNotFound);
}

TEST_F(HostileFilesTest, DeviceNamesAreDevicesInEveryDirectory) {
  root.write("drive/NUL", "a host file named NUL");
  struct Case {
    const char* name;
    MemorySink* sink;  // where the bytes go; none for NUL and CON
  };
  const Case cases[] = {
      {"NUL", nullptr},      {"nul.txt", nullptr},  {"C:\\SUB\\NUL", nullptr}, {"NODIR\\NUL.DAT", nullptr},
      {"PRN", lpt1},         {"LPT1", lpt1},        {"lpt1:", lpt1},           {"SUB\\LPT2.OUT", lpt2},
      {"AUX", com1},         {"COM1.TXT", com1},    {"COM2", com2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (MemorySink* s : {lpt1, lpt2, com1, com2}) s->clear();
    for (uint8_t function : {uint8_t(0x3C), uint8_t(0x3D)}) {
      Registers open = call(function, 2, c.name);
      ASSERT_FALSE(open.carry);
      Registers w = write(open.ax, "bytes");
      EXPECT_FALSE(w.carry);
      EXPECT_EQ(w.ax, 5);
      Registers nothing = write(open.ax, "");
      EXPECT_FALSE(nothing.carry);
      EXPECT_EQ(nothing.ax, 0);
      // Devices read as empty: NUL, and the ports, which only send.
      EXPECT_EQ(read(open.ax), "");
      call(0x3E, 0, "", open.ax);
    }
    if (c.sink) {
      EXPECT_EQ(c.sink->text(), "bytesbytes");
    }
  }
  EXPECT_EQ(read_file(drive / "NUL"), "a host file named NUL");
  std::vector<std::string> made;
  for (const auto& e : fs::recursive_directory_iterator(drive)) made.push_back(e.path().filename().string());
  for (const char* name : {"nul.txt", "PRN", "LPT1", "lpt1:", "LPT2.OUT", "AUX", "COM1.TXT", "COM2"}) {
    EXPECT_EQ(std::count(made.begin(), made.end(), name), 0) << name;
  }
  // CON is the screen.
  Registers con = call(0x3C, 0, "CON");
  ASSERT_FALSE(con.carry);
  write(con.ax, "on screen");
  EXPECT_EQ(host::screen_text(*t->machine).substr(0, 9), "on screen");
  EXPECT_FALSE(fs::exists(drive / "CON"));
  // A device is no program and no directory.
  ExecRequest exec;
  exec.path = "NUL";
  EXPECT_EQ(t->machine->dos().exec(exec).error, kErrorFileNotFound);
  EXPECT_TRUE(call(0x3B, 0, "NUL").carry);
}

TEST_F(HostileFilesTest, NamesLongerThanDosTakesAreRefusedNotCut) {
  std::string dir(60, 'D');
  fs::create_directories(drive / dir);
  std::string fits = "C:\\" + dir + "\\" + std::string(127 - 3 - 61, 'F');
  std::string too_long = dir + "\\" + std::string(128 - 61, 'F');
  for (uint8_t function : {uint8_t(0x3C), uint8_t(0x3D), uint8_t(0x4E), uint8_t(0x3B), uint8_t(0x4B)}) {
    SCOPED_TRACE(int(function));
    Registers r = call(function, 0, too_long + "XYZ");
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, kErrorPathNotFound);
  }
  EXPECT_TRUE(fs::is_empty(drive / dir));
  // A relative name that is short but whose full form is too long.
  ASSERT_FALSE(call(0x3B, 0, dir).carry);
  EXPECT_EQ(call(0x3C, 0, std::string(127 - 3 - 61, 'G')).carry, false);
  Registers r = call(0x3C, 0, std::string(128 - 3 - 61, 'G'));
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, kErrorPathNotFound);
  ASSERT_FALSE(call(0x3B, 0, "\\").carry);
  EXPECT_FALSE(call(0x3C, 0, fits).carry);
  EXPECT_TRUE(fs::exists(drive / dir / std::string(127 - 3 - 61, 'F')));
}

TEST_F(HostileFilesTest, AWriteOfNothingOnAReadHandleCutsNothing) {
  Registers open = call(0x3D, 0, "HELLO.TXT");
  ASSERT_FALSE(open.carry);
  Registers w = write(open.ax, "");
  EXPECT_TRUE(w.carry);
  EXPECT_EQ(w.ax, kErrorAccessDenied);
  EXPECT_EQ(read_file(drive / "HELLO.TXT"), "hello");
  // On a handle for writing it cuts the file where the handle stands.
  Registers both = call(0x3D, 2, "HELLO.TXT");
  Registers seek;
  seek.ax = 0x4200;
  seek.bx = both.ax;
  seek.dx = 2;
  t->machine->interrupt(0x21, seek);
  Registers cut = write(both.ax, "");
  EXPECT_FALSE(cut.carry);
  call(0x3E, 0, "", both.ax);
  EXPECT_EQ(read_file(drive / "HELLO.TXT"), "he");
}

TEST_F(HostileFilesTest, AProgramFileIsMeasuredBeforeItIsRead) {
  // Sparse: as large as a disk can hold, and no time to make. Read whole it
  // would take all the memory there is.
  {
    std::ofstream(drive / "HUGE.COM").put('x');
  }
  fs::resize_file(drive / "HUGE.COM", uintmax_t(1) << 40);
  ExecRequest exec;
  exec.path = "HUGE.COM";
  ExecResult result = t->machine->dos().exec(exec);
  EXPECT_EQ(result.error, kErrorBadFormat);
  EXPECT_EQ(result.message, "C:\\HUGE.COM: too large for a program image");
}

TEST_F(HostileFilesTest, TheShellRunsNoBatchFileThatIsNoFile) {
  fs::path shell = drive / "COMMAND.COM";
  {
    std::vector<uint8_t> bytes = command_shell_file();
    std::ofstream(shell, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  }
  ASSERT_EQ(::mkfifo((drive / "WAIT.BAT").c_str(), 0644), 0);
  fs::create_symlink(outside / "OUT.BAT", drive / "OUT.BAT");
  root.write("outside/OUT.BAT", "ECHO outside\r\n");
  outside_before = outside_entries();
  t->machine->dos().register_program_kind(command_shell_kind());
  for (const char* tail : {" /C WAIT", " /C OUT", " /C ECHO x > LINK.TXT", " /C COMMAND /C ECHO x > LINK.TXT",
                           " /C COMMAND /C ECHO x > LINKOUT\\NEW.TXT", " /C COMMAND /C ECHO x > NUL"}) {
    SCOPED_TRACE(tail);
    EXPECT_TRUE(t->machine->run_program(shell, tail).started);
    expect_outside_untouched();
  }
  EXPECT_EQ(read_file(drive / "NUL"), "");
  EXPECT_FALSE(fs::exists(drive / "NUL"));
  std::string screen = host::screen_text(*t->machine);
  EXPECT_NE(screen.find("Bad command or file name"), std::string::npos);
  EXPECT_NE(screen.find("File creation error"), std::string::npos);
  EXPECT_EQ(screen.find("outside"), std::string::npos);
}

}  // namespace
}  // namespace platform
