// The runner's command line, its bad values and its failing targets: every
// failure is an error with its status, and print commands are waited for,
// reported and ended with the runner.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/bookdisk_run.h"
#include "support/read_file.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"

#ifndef BOOKDISK_BINARY
#error "BOOKDISK_BINARY names the runner under test"
#endif

namespace {

namespace fs = std::filesystem;
using testing_support::BookdiskRun;
using testing_support::read_file;
using testing_support::run_bookdisk;
using testing_support::TempDir;

const std::string kGarden = BOOKS_DIR "/GARDEN.COM";
// Prints the first chapter and quits; the reader waits for the print-out
// to end before the Esc.
constexpr const char* kPrintThenQuit = "P Enter wait:1 Esc";

struct Result {
  int status = -1;
  std::string out, err;
};

// bookdisk with the arguments (a shell command line), in a directory of its
// own holding keys.txt; its output and errors are kept.
Result run(const TempDir& dir, const std::string& arguments, const std::string& keys = kPrintThenQuit,
           const std::string& stdout_to = "out.txt", bool limit_memory = false) {
  dir.write("keys.txt", keys);
  std::string limit;
#ifndef BOOKDISK_TEST_ASAN
  if (limit_memory) limit = "ulimit -v 1000000; ";
#else
  (void)limit_memory;  // AddressSanitizer reserves more address space than the limit allows
#endif
  std::string line = "cd '" + dir.path().string() + "' && (" + limit + "exec timeout 60 '" BOOKDISK_BINARY "' " +
                     arguments + ") >" + stdout_to + " 2>err.txt";
  int status = std::system(line.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir.path() / "out.txt"),
          read_file(dir.path() / "err.txt")};
}

// The other end-to-end tests take their dumps from files; on standard
// output the screen comes first, then the attributes.
TEST(RunnerEndToEnd, DumpsOnStandardOutputAreTheScreenThenTheAttributes) {
  TempDir dir;
  Result r = run(dir, "--screen - --attrs - --keys keys.txt '" + kGarden + "' 0", "Down");
  BookdiskRun files = run_bookdisk({}, kGarden, {"0"}, "Down");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(files.status, 0) << files.errors;
  ASSERT_NE(files.screen.find("A Small Garden"), std::string::npos);
  ASSERT_EQ(files.attrs.size(), 25u * 161);
  EXPECT_EQ(r.out, files.screen + files.attrs);
}

TEST(RunnerEndToEnd, AScreenDumpThatCannotBeWrittenIsAFailure) {
  TempDir dir;
  for (const char* dump : {"--screen -", "--attrs -"}) {
    SCOPED_TRACE(dump);
    Result r = run(dir, std::string(dump) + " --keys keys.txt '" + kGarden + "' 0", "Esc", "/dev/full");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "bookdisk: cannot write the dump to standard output\n");
  }
  Result r = run(dir, "--screen /dev/full --keys keys.txt '" + kGarden + "' 0", "Esc");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "bookdisk: cannot write /dev/full\n");
}

TEST(RunnerEndToEnd, OptionValuesAreChecked) {
  TempDir dir;
  dir.write("FILE.TXT", "not a directory");
  fs::create_directory(dir.path() / "BOOKS");
  struct Case {
    std::string arguments;
    int status;
    std::string message;  // the first line of stderr
  };
  const Case cases[] = {
      {"--clock '1994-02-30 10:00:00'", 2, "bookdisk: --clock takes \"YYYY-MM-DD HH:MM:SS\""},
      {"--clock '1994-04-31 10:00:00'", 2, "bookdisk: --clock takes \"YYYY-MM-DD HH:MM:SS\""},
      {"--clock '1995-02-29 10:00:00'", 2, "bookdisk: --clock takes \"YYYY-MM-DD HH:MM:SS\""},
      {"--clock '1996-02-29 10:00:00'", 0, ""},
      {"--clock '2000-02-29 23:59:59'", 0, ""},
      {"--drive D=/nonexistent/dir", 2, "bookdisk: --drive D=/nonexistent/dir: no such directory"},
      {"--drive D=FILE.TXT", 2, "bookdisk: --drive D=FILE.TXT: not a directory"},
      {"--drive D=BOOKS", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Result r = run(dir, c.arguments + " --keys keys.txt '" + kGarden + "' 0", "Esc");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
  }
}

TEST(RunnerEndToEnd, AProgramThatIsNoFileGetsItsOwnMessage) {
  TempDir dir;
  fs::create_directory(dir.path() / "BOOKS");
  Result r = run(dir, "--keys keys.txt BOOKS", "Esc");
  EXPECT_EQ(r.status, 126);
  EXPECT_EQ(r.err, "bookdisk: BOOKS: is a directory, not a program file\n");
  r = run(dir, "--keys keys.txt MISSING.COM", "Esc");
  EXPECT_EQ(r.status, 126);
  EXPECT_EQ(r.err, "bookdisk: MISSING.COM: no such program file\n");
}

TEST(RunnerEndToEnd, HugeInputsAreRefusedBeforeTheyAreRead) {
  TempDir dir;
  // A program file as large as a disk holds, sparse so that it costs
  // nothing to make; read whole it would take all the memory there is.
  {
    std::ofstream(dir.path() / "HUGE.COM").put('x');
  }
  fs::resize_file(dir.path() / "HUGE.COM", uintmax_t(1) << 40);
  Result r = run(dir, "--keys keys.txt HUGE.COM", "Esc", "out.txt", true);
  EXPECT_EQ(r.status, 126);
  EXPECT_EQ(r.err, "bookdisk: C:\\HUGE.COM: too large for a program image\n");
  // A key script without end.
  r = run(dir, "--keys /dev/zero '" + kGarden + "' 0", "", "out.txt", true);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "bookdisk: key script /dev/zero: is larger than 1048576 bytes\n");
  r = run(dir, "--keys - '" + kGarden + "' 0 < /dev/zero", "", "out.txt", true);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "bookdisk: key script on standard input: is larger than 1048576 bytes\n");
}

// Started with standard output and error closed, the runner opens nothing
// in their place: the printer file gets the print-out alone, not the dumps
// written to standard output nor the messages.
TEST(RunnerEndToEnd, ClosedStandardStreamsTakeNoFileOfTheRun) {
  TempDir whole_dir;
  Result whole = run(whole_dir, "--lpt1 print.txt --keys keys.txt '" + kGarden + "' 0");
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::string printed = read_file(whole_dir.path() / "print.txt");
  ASSERT_FALSE(printed.empty());
  for (const char* closed : {">&- 2>&-", ">&- 2>err.txt", ">out.txt 2>&-"}) {
    SCOPED_TRACE(closed);
    TempDir dir;
    dir.write("keys.txt", kPrintThenQuit);
    std::string line = "cd '" + dir.path().string() + "' && (exec timeout 60 '" BOOKDISK_BINARY
                       "' --lpt1 print.txt --lpt2 missing/x.txt --keys keys.txt --screen - --attrs - '" +
                       kGarden + "' 0 " + closed + ")";
    int status = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(dir.path() / "print.txt"), printed);
  }
}

// Host memory that runs out is a failure the runner reports, never an
// abort: tried under ever larger limits up to the first that lets the run
// through. (Under the smallest limits the C library itself cannot start.)
TEST(RunnerEndToEnd, RunningOutOfMemoryIsReportedNotAborted) {
#ifdef BOOKDISK_TEST_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limits allow";
#endif
  TempDir dir;
  dir.write("keys.txt", "Down Esc");
  bool reported = false;
  for (int kb = 2048; kb <= 65536; kb += 256) {
    // The shell's own word on a run that the C library could not start
    // goes to the null device.
    std::string line = "{ cd '" + dir.path().string() + "' && (ulimit -v " + std::to_string(kb) +
                       "; exec '" BOOKDISK_BINARY "' --keys keys.txt --screen screen.txt '" + kGarden +
                       "' 0) >out.txt 2>err.txt; } 2>/dev/null";
    int status = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << kb << " KB";
    int code = WEXITSTATUS(status);
    std::string err = read_file(dir.path() / "err.txt");
    EXPECT_NE(code, 134) << kb << " KB: " << err;
    EXPECT_EQ(err.find("terminate"), std::string::npos) << kb << " KB: " << err;
    if (code == 70) {
      EXPECT_EQ(err, "bookdisk: out of memory\n");
      reported = true;
    }
    if (code == 0) break;
  }
  EXPECT_TRUE(reported) << "no limit left the runner short of memory";
}

// A file that takes the start of a print-out and then no more (its size
// limit reached): what it never took is reported when the run ends.
TEST(RunnerEndToEnd, BytesAPrinterFileNeverTookAreReportedAtTheEnd) {
  TempDir whole_dir;
  Result whole = run(whole_dir, "--lpt1 print.txt --keys keys.txt '" + kGarden + "' 0");
  ASSERT_EQ(whole.status, 0) << whole.err;
  std::string printed = read_file(whole_dir.path() / "print.txt");
  constexpr size_t kLimit = 512;  // one block of ulimit -f
  ASSERT_GT(printed.size(), kLimit);

  TempDir dir;
  dir.write("keys.txt", kPrintThenQuit);
  std::string line = "cd '" + dir.path().string() + "' && (trap '' XFSZ; ulimit -f 1; exec timeout 60 '" BOOKDISK_BINARY
                     "' --lpt1 print.txt --keys keys.txt '" + kGarden + "' 0) >out.txt 2>err.txt";
  int status = std::system(line.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(dir.path() / "print.txt"), printed.substr(0, kLimit));
  EXPECT_EQ(read_file(dir.path() / "err.txt"), "bookdisk: LPT1: the last " + std::to_string(printed.size() - kLimit) +
                                                   " bytes printed could not be written\n");
}

TEST(RunnerEndToEnd, APrintCommandThatFailsIsReported) {
  struct Case {
    std::string command;
    std::string report;
  };
  const Case cases[] = {
      {"cat >/dev/null; exit 3", "bookdisk: LPT1: the print command \"cat >/dev/null; exit 3\" ended with status 3\n"},
      {"no-such-print-command-here", "bookdisk: LPT1: the print command \"no-such-print-command-here\" ended with status 127\n"},
      {"cat >/dev/null; kill -9 $$", "bookdisk: LPT1: the print command \"cat >/dev/null; kill -9 $$\" was ended by signal 9 (Killed)\n"},
      {"cat >/dev/null", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir dir;
    Result r = run(dir, "--lpt1 '|" + c.command + "' --keys keys.txt '" + kGarden + "' 0");
    EXPECT_EQ(r.status, 0);
    // What the command itself says on stderr comes first.
    std::string err = r.err;
    if (size_t at = err.find("bookdisk: "); at != std::string::npos) err = err.substr(at);
    EXPECT_EQ(err, c.report);
  }
}

// bookdisk started in the background, its stderr in a file.
struct Background {
  pid_t pid = -1;
  fs::path err;
  Background(const TempDir& dir, const std::vector<std::string>& args) {
    err = dir.path() / "err.txt";
    pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
      int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int n = ::open("/dev/null", O_RDWR);
      ::dup2(n, 0);
      ::dup2(n, 1);
      ::dup2(e, 2);
      std::vector<char*> argv{const_cast<char*>(BOOKDISK_BINARY)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Background() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // Waits until stderr holds text; false after the timeout.
  bool says(const std::string& text, int timeout_ms) {
    for (int i = 0; i < timeout_ms / 10; ++i) {
      if (read_file(err).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::optional<int> wait(int timeout_ms) {
    for (int i = 0; i < timeout_ms / 10; ++i) {
      int status;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }
};

bool appears(const fs::path& file, int timeout_ms) {
  for (int i = 0; i < timeout_ms / 10; ++i) {
    if (fs::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Reads its input to the end, then takes about five seconds; marks a
// SIGTERM that reaches it.
const std::string kSlowCommand =
    "|trap 'echo term > TERM.MARK; exit 0' TERM; cat > out.txt; i=0; "
    "while [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done; echo done > DONE.MARK";

TEST(RunnerEndToEnd, ASlowPrintCommandIsWaitedForAndEndsWithTheRunner) {
  TempDir dir;
  dir.write("keys.txt", kPrintThenQuit);
  Background b(dir, {"--lpt1", kSlowCommand, "--keys", "keys.txt", "--screen", "screen.txt", kGarden, "0"});
  ASSERT_TRUE(b.says("bookdisk: LPT1: waiting for the print command \"" + kSlowCommand.substr(1) + "\" to end", 10000))
      << read_file(b.err);
  // The dumps are out before the wait.
  EXPECT_NE(read_file(dir.path() / "screen.txt"), "");
  EXPECT_NE(read_file(dir.path() / "out.txt").find("Choosing a Spot"), std::string::npos);
  ::kill(b.pid, SIGTERM);
  auto status = b.wait(5000);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
  EXPECT_TRUE(appears(dir.path() / "TERM.MARK", 3000));
  EXPECT_FALSE(fs::exists(dir.path() / "DONE.MARK"));
}

}  // namespace
