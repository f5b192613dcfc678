// The runner as a person uses it: a book program started with a port
// mapped to a host file or command, printed from with keys, and the bytes
// that arrive on the host.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "print_fixture.h"
#include "support/bookdisk_run.h"
#include "support/temp_dir.h"

#ifndef BOOKDISK_BINARY
#error "BOOKDISK_BINARY names the runner under test"
#endif

namespace viewer {
namespace {

using print_testing::chapter_header;
using print_testing::printed_lines;
using testing_support::BookdiskRun;
using testing_support::read_file;
using testing_support::run_bookdisk;
using testing_support::TempDir;

BookData book() {
  return {"Herbs", {{"Mint", {"Mint grows fast.", "#3Keep#1 it in a pot."}},
                    {"Sage", {"Sage likes sun."}}}};
}

const std::string kFirstChapter =
    chapter_header(" ", "Herbs", 1) + printed_lines(" ", {"Mint grows fast.", "Keep it in a pot."}) +
    "\f";
// The last chapter's end mark prints as a control byte's stand-in.
const std::string kSecondChapter =
    chapter_header(" ", "Herbs", 2) + printed_lines(" ", {"Sage likes sun.", "_"}) + "\f";

struct Runner {
  Runner() {
    dir.write("HERBS.COM", build_book_image(book()));
  }
  // Runs the runner in the temporary directory.
  BookdiskRun run(const std::vector<std::string>& options, const std::string& keys) {
    return run_bookdisk({options, "HERBS.COM", {"0"}, keys, dir.path()});
  }
  std::string file(const std::string& name) { return read_file(dir.path() / name); }

  TempDir dir;
};

// The reader waits for the print-out to end before pressing Esc: an Esc
// typed while bytes go out stops the print-out.
constexpr const char* kPrintThenQuit = "P Enter wait:1 Esc";

TEST(PrintFromTheRunner, ToAHostFile) {
  Runner r;
  BookdiskRun run = r.run({"--lpt1", "out.txt"}, kPrintThenQuit);
  EXPECT_NE(run.status, 126);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(r.file("out.txt"), kFirstChapter);
  // Printing again appends.
  r.run({"--lpt1", "out.txt"}, kPrintThenQuit);
  EXPECT_EQ(r.file("out.txt"), kFirstChapter + kFirstChapter);
}

TEST(PrintFromTheRunner, ToAHostCommandOnASerialPort) {
  Runner r;
  r.run({"--com1", "|cat > piped.txt"}, "P P P Enter wait:1 Esc");
  EXPECT_EQ(r.file("piped.txt"), kFirstChapter);
}

TEST(PrintFromTheRunner, EachPrintOutIsARunOfTheCommandOfItsOwn) {
  Runner r;
  // Each run keeps its input under a name of its own once the input ends.
  BookdiskRun run = r.run({"--lpt1", "|cat > part.$$ && mv part.$$ job.$$"},
                          "P Enter wait:1 Down P Enter wait:1 Esc");
  EXPECT_EQ(run.errors, "");
  std::vector<std::string> jobs;
  for (const auto& entry : std::filesystem::directory_iterator(r.dir.path())) {
    if (entry.path().filename().string().rfind("job.", 0) == 0) jobs.push_back(read_file(entry.path()));
  }
  std::sort(jobs.begin(), jobs.end());
  EXPECT_EQ(jobs, (std::vector<std::string>{kFirstChapter, kSecondChapter}));
}

TEST(PrintFromTheRunner, AFileThatCannotBeOpenedSaysWhyWhenTheRunEnds) {
  Runner r;
  BookdiskRun run = r.run({"--lpt1", "out/x.txt"}, "P Enter wait:1 A Esc");
  EXPECT_EQ(run.errors, "bookdisk: LPT1: cannot open out/x.txt: No such file or directory\n");
}

TEST(PrintFromTheRunner, AFifoTargetPrintsToItsReaderAndWithoutOneIsAPrintError) {
  Runner r;
  std::filesystem::path fifo = r.dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // No reader: the run must not hang at the first byte (the test's time-out
  // guards that); no Esc, so the screen is the error box the reader sees.
  BookdiskRun alone = r.run({"--lpt1", "fifo"}, "P Enter wait:1");
  EXPECT_TRUE(alone.shows("PRINT ERROR")) << alone.screen;
  EXPECT_EQ(alone.errors, "bookdisk: LPT1: cannot open fifo: nothing reads from it\n");

  // With a reader the print-out reaches it whole (it fits in the FIFO, which
  // keeps it for the reader after the run).
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  BookdiskRun read = r.run({"--lpt1", "fifo"}, kPrintThenQuit);
  EXPECT_EQ(read.errors, "");
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
  ::close(reader);
  EXPECT_EQ(got, kFirstChapter);
}

TEST(PrintFromTheRunner, AnOfflinePrinterIsAbandonedWithAbort) {
  Runner r;
  // No Esc at the end: the run stops while the index waits for a key.
  BookdiskRun run = r.run({"--lpt2", "offline", "--lpt1", "out.txt"}, "P P Enter wait:1 A");
  EXPECT_NE(run.status, 126);
  EXPECT_FALSE(std::filesystem::exists(r.dir.path() / "out.txt"));
  // Back in the index, drawn whole: no box is left on the screen.
  const std::string& screen = run.screen;
  EXPECT_NE(screen.find("Herbs"), std::string::npos);
  EXPECT_NE(screen.find("Sage"), std::string::npos);
  EXPECT_EQ(screen.find("PRINT"), std::string::npos);
}

TEST(PrintFromTheRunner, APortTakesOneTargetThatNamesSomething) {
  struct Case {
    std::vector<std::string> options;
    std::string error;
  };
  const Case cases[] = {
      {{"--lpt1", ""}, "--lpt1 takes a host file"},
      {{"--lpt1", "a.txt", "--lpt1", "b.txt"}, "--lpt1 is given more than once"},
      {{"--com2=|cat", "--lpt2", "a.txt", "--com2", "offline"}, "--com2 is given more than once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Runner r;
    BookdiskRun run = r.run(c.options, kPrintThenQuit);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(r.dir.path() / "a.txt"));
  }
}

}  // namespace
}  // namespace viewer
