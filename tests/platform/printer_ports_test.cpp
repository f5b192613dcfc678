#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

#include "host/port_devices.h"
#include "platform/bios/bios_data_area.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::TestMachine;
using host::FileSink;
using host::make_port_sink;
using host::PipeSink;

// INT 17h / INT 14h function ah on port number dx with AL = al; gives AX.
uint16_t call(Machine& m, uint8_t vector, uint8_t ah, uint16_t dx, uint8_t al = 0) {
  Registers r;
  r.ax = Registers::make(ah, al);
  r.dx = dx;
  m.interrupt(vector, r);
  return r.ax;
}
uint8_t print_byte(Machine& m, uint16_t printer, uint8_t byte) {
  return uint8_t(call(m, 0x17, 0x00, printer, byte) >> 8);
}
uint8_t send_serial(Machine& m, uint16_t port, uint8_t byte) {
  return uint8_t(call(m, 0x14, 0x01, port, byte) >> 8);
}

enum class Attached { memory, nothing, offline };

TEST(PrinterPorts, SendAnswersWithTheStatusOfWhatIsAttached) {
  struct Case {
    PortId port;
    Attached attached;
    uint8_t status;
    bool delivered;
  };
  const Case cases[] = {
      {PortId::lpt1, Attached::memory, 0x90, true},
      {PortId::lpt2, Attached::memory, 0x90, true},
      {PortId::lpt1, Attached::nothing, 0x31, false},
      {PortId::lpt2, Attached::offline, 0x08, false},
      {PortId::com1, Attached::memory, 0x60, true},
      {PortId::com2, Attached::memory, 0x60, true},
      {PortId::com1, Attached::nothing, 0xE0, false},
      {PortId::com2, Attached::offline, 0xE0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.port) * 10 + int(c.attached));
    TestMachine t;
    PrinterPort& port = t.machine->ports().port(c.port);
    MemorySink* memory = nullptr;
    if (c.attached == Attached::memory) memory = &port.attach_new<MemorySink>();
    if (c.attached == Attached::offline) port.attach_new<OfflineSink>();
    int n = int(c.port) % 2;
    bool serial = c.port == PortId::com1 || c.port == PortId::com2;
    uint8_t status = serial ? send_serial(*t.machine, n, 'A') : print_byte(*t.machine, n, 'A');
    EXPECT_EQ(status, c.status);
    if (memory) {
      EXPECT_EQ(memory->text(), c.delivered ? "A" : "");
    }
    EXPECT_EQ(port.bytes_sent(), c.delivered ? 1u : 0u);
  }
}

TEST(PrinterPorts, StatusAndInitialiseFunctions) {
  TestMachine t;
  PrinterPorts& ports = t.machine->ports();
  ports.port(PortId::lpt1).attach_new<MemorySink>();
  ports.port(PortId::lpt2).attach_new<OfflineSink>();
  ports.port(PortId::com1).attach_new<MemorySink>();
  Machine& m = *t.machine;
  EXPECT_EQ(call(m, 0x17, 0x02, 0) >> 8, 0x90);
  EXPECT_EQ(call(m, 0x17, 0x01, 0) >> 8, 0x90);
  EXPECT_EQ(call(m, 0x17, 0x02, 1) >> 8, 0x08);
  // COM1 with a device: transmitter empty, carrier, data set ready, clear to send.
  EXPECT_EQ(call(m, 0x14, 0x03, 0), 0x60B0);
  EXPECT_EQ(call(m, 0x14, 0x00, 0, 0xE3), 0x60B0);
  EXPECT_EQ(ports.port(PortId::com1).line_settings(), 0xE3);
  // COM2 with nothing attached: no modem lines; nothing is ever received.
  EXPECT_EQ(call(m, 0x14, 0x03, 1), 0x6000);
  EXPECT_EQ(call(m, 0x14, 0x02, 1) >> 8, 0xE0);
  ports.port(PortId::lpt2).detach();
  EXPECT_EQ(call(m, 0x17, 0x02, 1) >> 8, 0x30);
}

TEST(PrinterPorts, AMissingAdapterLeavesTheRegistersAsTheyWere) {
  TestMachine t;
  for (uint8_t vector : {uint8_t(0x17), uint8_t(0x14)}) {
    Registers r;
    r.ax = 0x0141;
    r.dx = 2;
    t.machine->interrupt(vector, r);
    EXPECT_EQ(r.ax, 0x0141);
  }
}

TEST(PrinterPorts, AdapterAddressesAreInTheBiosDataArea) {
  TestMachine t;
  Memory& mem = t.memory();
  EXPECT_EQ(mem.get(bda::kStart, bda::kParallelPorts.at(0)), 0x378);
  EXPECT_EQ(mem.get(bda::kStart, bda::kParallelPorts.at(1)), 0x278);
  EXPECT_EQ(mem.get(bda::kStart, bda::kParallelPorts.at(2)), 0);
  EXPECT_EQ(mem.get(bda::kStart, bda::kSerialPorts.at(0)), 0x3F8);
  EXPECT_EQ(mem.get(bda::kStart, bda::kSerialPorts.at(1)), 0x2F8);
  EXPECT_EQ(mem.get(bda::kStart, bda::kSerialPorts.at(2)), 0);
}

TEST(PrinterPorts, ScriptedFailuresRefuseBytesUnlessTheStatusReadsAsSent) {
  TestMachine t;
  PrinterPort& lpt = t.machine->ports().port(PortId::lpt1);
  auto& paper = lpt.attach_new<MemorySink>();
  lpt.fail_next(2, 0x01);
  EXPECT_EQ(print_byte(*t.machine, 0, 'a'), 0x01);
  EXPECT_EQ(print_byte(*t.machine, 0, 'a'), 0x01);
  EXPECT_EQ(print_byte(*t.machine, 0, 'a'), 0x90);
  // Paper out alone: the printer still took the byte.
  lpt.fail_next(1, 0x20);
  EXPECT_EQ(print_byte(*t.machine, 0, 'b'), 0x20);
  lpt.fail_next(1, 0x28);
  EXPECT_EQ(print_byte(*t.machine, 0, 'c'), 0x28);
  EXPECT_EQ(paper.text(), "ab");

  PrinterPort& com = t.machine->ports().port(PortId::com1);
  auto& line = com.attach_new<MemorySink>();
  com.fail_next(1, 0x80);
  EXPECT_EQ(send_serial(*t.machine, 0, 'x'), 0x80);
  EXPECT_EQ(send_serial(*t.machine, 0, 'y'), 0x60);
  EXPECT_EQ(line.text(), "y");
}

TEST(PortSinks, TargetsNameTheirSink) {
  EXPECT_EQ(make_port_sink(""), nullptr);
  EXPECT_EQ(make_port_sink("|"), nullptr);
  EXPECT_NE(dynamic_cast<OfflineSink*>(make_port_sink("offline").get()), nullptr);
  auto pipe = make_port_sink("|lp -d desk");
  ASSERT_NE(dynamic_cast<PipeSink*>(pipe.get()), nullptr);
  EXPECT_EQ(static_cast<PipeSink&>(*pipe).command(), "lp -d desk");
  auto file = make_port_sink("out.txt");
  ASSERT_NE(dynamic_cast<FileSink*>(file.get()), nullptr);
  EXPECT_TRUE(static_cast<FileSink&>(*file).path().is_absolute());
}

TEST(PortSinks, AFileTargetAppendsAndIsOnlyMadeWhenABytePrints) {
  TempDir dir;
  std::filesystem::path kept = dir.write("kept.txt", "old\n");
  std::filesystem::path unused = dir.path() / "unused.txt";
  {
    MachineConfig config;
    config.ports = {{PortId::lpt2, make_port_sink(kept.string())}, {PortId::com1, make_port_sink(unused.string())}};
    TestMachine t("", config);
    for (char c : std::string("new\r\n")) EXPECT_EQ(print_byte(*t.machine, 1, uint8_t(c)), 0x90);
  }
  EXPECT_EQ(read_file(kept), "old\nnew\r\n");
  EXPECT_FALSE(std::filesystem::exists(unused));
}

TEST(PortSinks, AFileThatCannotBeWrittenFailsTheByteUntilItCan) {
  TempDir dir;
  std::filesystem::path target = dir.path() / "later" / "out.txt";
  TestMachine t;
  t.machine->ports().port(PortId::lpt1).attach_new<FileSink>(target);
  EXPECT_EQ(print_byte(*t.machine, 0, 'X'), 0x18);
  EXPECT_EQ(call(*t.machine, 0x17, 0x02, 0) >> 8, 0x18);
  std::filesystem::create_directories(target.parent_path());
  EXPECT_EQ(print_byte(*t.machine, 0, 'X'), 0x90);
  EXPECT_EQ(call(*t.machine, 0x17, 0x02, 0) >> 8, 0x90);
  EXPECT_EQ(read_file(target), "X");
  // Opened in the end: nothing to report.
  EXPECT_EQ(t.machine->ports().finish(nullptr), std::vector<std::string>{});
}

// Sends the byte until the port refuses it; gives the refusing status.
uint8_t print_until_refused(Machine& m, uint8_t byte) {
  for (int i = 0; i < 1 << 20; ++i) {
    uint8_t status = print_byte(m, 0, byte);
    if (status != 0x90) return status;
  }
  return 0x90;
}

TEST(PortSinks, AFifoWithoutAReaderIsOfflineAndOneThatStopsReadingTimesOut) {
  TempDir dir;
  std::filesystem::path fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  TestMachine t;
  t.machine->ports().port(PortId::lpt1).attach_new<FileSink>(fifo, "fifo", 20);
  EXPECT_EQ(print_byte(*t.machine, 0, 'X'), 0x08);
  EXPECT_EQ(call(*t.machine, 0x17, 0x02, 0) >> 8, 0x08);
  // A reader that comes takes the byte tried again; one that stops reading
  // makes the printer busy once the FIFO is full.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(print_byte(*t.machine, 0, 'X'), 0x90);
  EXPECT_EQ(print_until_refused(*t.machine, 'Y'), 0x11);
  char first = 0;
  EXPECT_EQ(::read(reader, &first, 1), 1);
  EXPECT_EQ(first, 'X');
  // A reader that goes fails the byte; the next byte finds the next reader.
  ::close(reader);
  EXPECT_EQ(print_byte(*t.machine, 0, 'Y'), 0x18);
  reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(print_byte(*t.machine, 0, 'Y'), 0x90);
  t.machine->ports().port(PortId::lpt1).detach();
  ::close(reader);
}

TEST(PortSinks, AFullDiskReadsAsPaperOut) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TestMachine t;
  t.machine->ports().port(PortId::lpt1).attach_new<FileSink>("/dev/full");
  t.machine->ports().port(PortId::com1).attach_new<FileSink>("/dev/full");
  EXPECT_EQ(print_byte(*t.machine, 0, 'X'), 0x28);
  EXPECT_EQ(send_serial(*t.machine, 0, 'X'), 0xE0);
}

TEST(PortSinks, ACommandTargetGetsTheBytesOnItsInput) {
  TempDir dir;
  std::filesystem::path out = dir.path() / "piped.txt";
  {
    MachineConfig config;
    config.ports = {{PortId::com2, make_port_sink("|cat > '" + out.string() + "'")}};
    TestMachine t("", config);
    for (char c : std::string("over the line")) {
      EXPECT_EQ(send_serial(*t.machine, 1, uint8_t(c)), 0x60);
    }
  }
  // The machine is gone: the command has had its end of input and has ended.
  EXPECT_EQ(read_file(out), "over the line");
}

TEST(PortSinks, AFinishedCommandGetsWhatIsHeldBeforeItsEndOfInputAndItsFailureIsReported) {
  TempDir dir;
  std::filesystem::path out = dir.path() / "piped.txt";
  std::string command = "cat > '" + out.string() + "'; exit 4";
  TestMachine t;
  t.machine->ports().port(PortId::com1).attach_new<PipeSink>(command);
  for (char c : std::string("held back")) EXPECT_EQ(send_serial(*t.machine, 0, uint8_t(c)), 0x60);
  // The first byte went alone; the rest wait for a block or the end.
  EXPECT_EQ(t.machine->ports().port(PortId::com1).sink()->held(), 8u);
  std::vector<std::string> notices;
  std::vector<std::string> problems =
      t.machine->ports().finish([&](const std::string& what) { notices.push_back(what); });
  EXPECT_EQ(read_file(out), "held back");
  EXPECT_EQ(problems, std::vector<std::string>{"COM1: the print command \"" + command + "\" ended with status 4"});
  EXPECT_EQ(t.machine->ports().port(PortId::com1).sink()->held(), 0u);
}

TEST(PortSinks, ACommandsOwnOutputGoesNowhere) {
  if (!std::filesystem::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc";
  TempDir dir;
  std::filesystem::path where = dir.path() / "where.txt";
  {
    TestMachine t;
    t.machine->ports().port(PortId::lpt1).attach_new<PipeSink>("readlink /proc/$$/fd/1 | cat > '" +
                                                               where.string() + "'; cat");
    EXPECT_EQ(print_byte(*t.machine, 0, 'x'), 0x90);
  }
  EXPECT_EQ(read_file(where), "/dev/null\n");
}

// The files of dir whose names begin with `stem`, their contents in order
// of the text.
std::vector<std::string> contents_of(const std::filesystem::path& dir, const std::string& stem) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind(stem, 0) == 0) found.push_back(read_file(entry.path()));
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Waits until dir holds `count` files whose names begin with `stem`.
bool files_appear(const std::filesystem::path& dir, const std::string& stem, size_t count) {
  for (int i = 0; i < 1000; ++i) {
    if (contents_of(dir, stem).size() >= count) return true;
    ::usleep(10000);
  }
  return false;
}

TEST(PortSinks, EachPrintOutIsOneRunOfTheCommandWhichEndsWhileTheMachineGoesOn) {
  TempDir dir;
  std::string d = dir.path().string();
  // Each run keeps its whole input under a name of its own, given only once
  // its input has ended and the test lets it finish: a machine that waited
  // for the command at the end of a print-out would wait for ever.
  std::string command = "cat > '" + d + "'/part.$$ && while [ ! -e '" + d + "'/go ]; do sleep 0.01; done && mv '" +
                        d + "'/part.$$ '" + d + "'/job.$$";
  MachineConfig config;
  config.ports = {{PortId::lpt1, make_port_sink("|" + command)}};
  TestMachine t("", config);
  for (const std::string& print_out : {std::string("first page\r\n\f"), std::string("second\f")}) {
    for (char c : print_out) ASSERT_EQ(print_byte(*t.machine, 0, uint8_t(c)), 0x90);
    t.machine->ports().flush();
  }
  dir.write("go", "");
  // Both runs end with the machine still there.
  ASSERT_TRUE(files_appear(dir.path(), "job.", 2)) << "the print command did not get its end of input";
  EXPECT_EQ(contents_of(dir.path(), "job."), (std::vector<std::string>{"first page\r\n\f", "second\f"}));
  EXPECT_EQ(t.machine->ports().finish(nullptr), std::vector<std::string>{});
}

TEST(PortSinks, InitialisingThePrinterEndsThePrintJobToo) {
  TempDir dir;
  std::string d = dir.path().string();
  TestMachine t;
  t.machine->ports().port(PortId::lpt1).attach_new<PipeSink>("cat > '" + d + "'/part.$$ && mv '" + d +
                                                             "'/part.$$ '" + d + "'/job.$$");
  for (char c : std::string("one")) print_byte(*t.machine, 0, uint8_t(c));
  EXPECT_EQ(call(*t.machine, 0x17, 0x01, 0) >> 8, 0x90);
  for (char c : std::string("two")) print_byte(*t.machine, 0, uint8_t(c));
  ASSERT_TRUE(files_appear(dir.path(), "job.", 1));
  EXPECT_EQ(contents_of(dir.path(), "job."), std::vector<std::string>{"one"});
  t.machine->ports().finish(nullptr);
  EXPECT_EQ(contents_of(dir.path(), "job."), (std::vector<std::string>{"one", "two"}));
}

TEST(PortSinks, ACommandThatStopsReadingFailsBytesUntilThePrinterIsReset) {
  TempDir dir;
  std::filesystem::path out = dir.path() / "first.txt";
  {
    TestMachine t;
    // Takes one byte and ends; the bytes after it find a closed pipe, which
    // must neither stop the runner with SIGPIPE nor pass as printed.
    t.machine->ports().port(PortId::lpt1).attach_new<PipeSink>("head -c 1 >> '" + out.string() +
                                                               "'");
    EXPECT_EQ(print_until_refused(*t.machine, 'A'), 0x18);
    EXPECT_EQ(print_byte(*t.machine, 0, 'A'), 0x18);
    EXPECT_EQ(call(*t.machine, 0x17, 0x02, 0) >> 8, 0x18);
    // Initialising the printer starts the command again.
    EXPECT_EQ(call(*t.machine, 0x17, 0x01, 0) >> 8, 0x90);
    EXPECT_EQ(print_until_refused(*t.machine, 'B'), 0x18);
  }
  EXPECT_EQ(read_file(out), "AB");
}

TEST(PortSinks, BytesACommandNeverTookInAnEarlierPrintOutAreReportedAtTheEnd) {
  TestMachine t;
  t.machine->ports().port(PortId::lpt1).attach_new<PipeSink>("head -c 1 > /dev/null");
  EXPECT_EQ(print_until_refused(*t.machine, 'A'), 0x18);
  t.machine->ports().flush();
  // The next print-out has a command of its own.
  EXPECT_EQ(print_byte(*t.machine, 0, 'B'), 0x90);
  std::vector<std::string> problems = t.machine->ports().finish(nullptr);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].starts_with("LPT1: ") && problems[0].ends_with(" bytes printed could not be written"))
      << problems[0];
}

TEST(PortSinks, ACommandThatHoldsItsInputWithoutReadingTimesOut) {
  TempDir dir;
  std::filesystem::path done = dir.path() / "done";
  {
    TestMachine t;
    // Keeps its input open, reads nothing, and ends when the test is done.
    t.machine->ports().port(PortId::lpt1).attach_new<PipeSink>(
        "while [ ! -e '" + done.string() + "' ]; do sleep 0.05; done", 20);
    // Once the pipe is full the printer stays busy: a time-out, not a hang.
    EXPECT_EQ(print_until_refused(*t.machine, 'z'), 0x11);
    dir.write("done", "");
  }
}

// A file that may grow to `bytes` only (a disk nearly full), until room().
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &saved_action_);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    room();
    ::sigaction(SIGXFSZ, &saved_action_, nullptr);
  }
  void room() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
  bool usable() const { return saved_.rlim_cur == RLIM_INFINITY || saved_.rlim_cur > (1u << 20); }

 private:
  rlimit saved_{};
  struct sigaction saved_action_ {};
};

TEST(PortSinks, ABlockAFullDiskTakesInPartLosesNoByteOnRetry) {
  TempDir dir;
  std::filesystem::path target = dir.path() / "out.txt";
  std::string sent;
  int refusals = 0;
  uint8_t refused = 0;
  {
    TestMachine t;
    t.machine->ports().port(PortId::lpt1).attach_new<FileSink>(target);
    FileSizeLimit limit(6000);
    if (!limit.usable()) GTEST_SKIP() << "a file size limit is in force already";
    for (int i = 0; i < 10000; ++i) {
      uint8_t byte = uint8_t('a' + i % 26);
      uint8_t status = print_byte(*t.machine, 0, byte);
      if (status != 0x90) {
        ++refusals;
        refused = status;
        // The end of a print-out cannot hand over the rest either: the
        // machine hears how much is left, and the status says why.
        auto held = t.machine->ports().flush();
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].first, PortId::lpt1);
        EXPECT_GT(held[0].second, 0u);
        EXPECT_EQ(call(*t.machine, 0x17, 0x02, 0) >> 8, 0x28);
        // PRINT ERROR: the reader makes room on the disk and presses Retry.
        limit.room();
        status = print_byte(*t.machine, 0, byte);
      }
      ASSERT_EQ(status, 0x90) << "byte " << i;
      sent += char(byte);
    }
    // Initialising the printer hands over what is held.
    EXPECT_EQ(call(*t.machine, 0x17, 0x01, 0) >> 8, 0x90);
    EXPECT_EQ(read_file(target), sent);
  }
  // The block that met the limit went out in part and failed the byte that
  // sent it, as paper out; the rest went once, in order, on Retry.
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(refused, 0x28);
  EXPECT_EQ(read_file(target), sent);
}

TEST(PortSinks, ACommandSlowToReadLosesNoByteOnRetry) {
  TempDir dir;
  std::filesystem::path out = dir.path() / "out.txt", go = dir.path() / "go";
  std::string sent;
  int refusals = 0;
  {
    TestMachine t;
    // Reads nothing until told to, then everything.
    t.machine->ports().port(PortId::com1).attach_new<PipeSink>(
        "while [ ! -e '" + go.string() + "' ]; do sleep 0.02; done; cat > '" + out.string() + "'", 50);
    for (int i = 0; i < 200000; ++i) {
      uint8_t byte = uint8_t('A' + i % 26);
      uint8_t status = send_serial(*t.machine, 0, byte);
      while (status != 0x60) {
        // A time-out: the reader waits for the printer and presses Retry.
        ASSERT_EQ(status, 0xE0);
        ASSERT_LT(++refusals, 500);
        dir.write("go", "");
        status = send_serial(*t.machine, 0, byte);
      }
      sent += char(byte);
    }
  }
  EXPECT_GE(refusals, 1);
  EXPECT_EQ(read_file(out), sent);
}

}  // namespace
}  // namespace platform
