// Printing from a running book program: keys through the dialog, printer
// faults, Retry and Abort, Esc while printing, and the view afterwards.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/port_devices.h"
#include "platform/bios/key_codes.h"
#include "print_fixture.h"
#include "viewer/book_fixture.h"

namespace viewer {
namespace {

using print_testing::chapter_header;
using print_testing::numbered;
using print_testing::printed_lines;
using print_testing::RecordingSink;
using viewer_testing::BookRun;
using viewer_testing::RunOptions;
using viewer_testing::numbered_chapter;


BookData three_chapters() {
  return {"Tales", {{"One", numbered("one", 3)}, {"Two", numbered("two", 30)},
                    {"Three", numbered("three", 2)}}};
}

// What chapter i (1-based) of three_chapters() gives on paper, with the
// default settings (margin 1, form feeds on).
std::string printed_chapter(int i) {
  const BookData book = three_chapters();
  std::vector<std::string> lines = book.chapters[size_t(i - 1)].records;
  if (i == 3) lines.push_back("_");
  return chapter_header(" ", "Tales", i) + printed_lines(" ", lines) + "\f";
}

std::string printed_book() { return printed_chapter(1) + printed_chapter(2) + printed_chapter(3); }

// A run with a recording sink on one port; `setup` may script the port.
struct PrintRun {
  PrintRun(const std::string& keys, platform::PortId id = platform::PortId::lpt1,
           std::function<void(platform::PrinterPort&, RecordingSink&, platform::Machine&)> setup = {},
           RunOptions options = {" 0"}, std::vector<uint8_t> image = build_book_image(three_chapters()))
      : run(image, keys, options, [&](platform::Machine& m) {
          platform::PrinterPort& port = m.ports().port(id);
          sink = &port.attach_new<RecordingSink>();
          if (setup) setup(port, *sink, m);
        }) {}

  int beeps() { return run.t->host.beeps(); }

  RecordingSink* sink = nullptr;
  BookRun run;
};

std::vector<uint8_t> image_with_port(uint16_t port) {
  std::vector<uint8_t> image = build_book_image(three_chapters());
  viewer_testing::patch(image, layout::kPrintPort, port);
  return image;
}

TEST(PrintRun, EnterPrintsTheSelectedChapterAndTheViewComesBackWhole) {
  PrintRun printed("P Enter");
  BookRun plain(build_book_image(three_chapters()), "", {" 0"});
  EXPECT_EQ(printed.sink->bytes, printed_chapter(1));
  EXPECT_EQ(printed.run.screen(), plain.screen());
  EXPECT_EQ(printed.run.attributes(), plain.attributes());
  EXPECT_EQ(printed.beeps(), 0);
}

TEST(PrintRun, ThisChapterInTheIndexIsTheHighlightedOne) {
  PrintRun printed("Down Down P Enter");
  EXPECT_EQ(printed.sink->bytes, printed_chapter(3));
}

TEST(PrintRun, AllFromTheChapterViewLeavesThatViewAsItWas) {
  // Chapter 2 opened, moved down two lines, then everything printed.
  PrintRun printed("Down Down P C Enter", platform::PortId::lpt1, {}, {" 2"});
  BookRun plain(build_book_image(three_chapters()), "Down Down", {" 2"});
  EXPECT_EQ(printed.sink->bytes, printed_book());
  EXPECT_EQ(printed.run.screen(), plain.screen());
  EXPECT_EQ(printed.run.attributes(), plain.attributes());
  EXPECT_EQ(printed.run.get(layout::kTopLine), 2);
  EXPECT_EQ(printed.run.get(layout::kLineCount), 30);
}

TEST(PrintRun, TwoFailedTriesOnAParallelPortGoUnnoticed) {
  PrintRun printed("P Enter", platform::PortId::lpt1,
                   [](platform::PrinterPort& port, RecordingSink&, platform::Machine&) {
                     port.fail_next(2, 0x08);
                   });
  EXPECT_EQ(printed.sink->bytes, printed_chapter(1));
  EXPECT_EQ(printed.beeps(), 0);
}

TEST(PrintRun, RetryAfterThreeFailedTriesSendsThatByteOnce) {
  struct Case {
    const char* what;
    platform::PortId port;
    uint16_t port_setting;
    int failures;
    uint8_t status;
  };
  const Case cases[] = {
      {"LPT1 time-out", platform::PortId::lpt1, 0, 3, 0x01},
      {"LPT2 I/O error", platform::PortId::lpt2, 1, 3, 0x08},
      {"LPT1 asked twice", platform::PortId::lpt1, 0, 6, 0x29},
      {"COM1 fails after one try", platform::PortId::com1, 2, 1, 0x80},
      {"COM2 fails after one try", platform::PortId::com2, 3, 1, 0xE0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The port fails at the 100th byte; R answers the error box (twice
    // when the failures last for two rounds of tries).
    PrintRun printed(
        "P Enter wait:1 R wait:1 R", c.port,
        [&](platform::PrinterPort& port, RecordingSink& sink, platform::Machine&) {
          sink.after_byte = [&port, &c](size_t n) {
            if (n == 99) port.fail_next(c.failures, c.status);
          };
        },
        {" 0"}, image_with_port(c.port_setting));
    EXPECT_EQ(printed.sink->bytes, printed_chapter(1));
    int rounds = c.port_setting >= 2 ? c.failures : c.failures / 3;
    EXPECT_EQ(printed.beeps(), rounds);
  }
}

TEST(PrintRun, TheErrorBoxWaitsWithoutIdleCallsAndRetryDrawsThePrintingBoxOverIt) {
  int idle_calls = 0;
  int idle_calls_at_retry = -1;
  platform::Micros time_at_retry = 0;
  std::string box_at_retry;
  PrintRun printed(
      "P Enter wait:1 R", platform::PortId::lpt1,
      [&](platform::PrinterPort& port, RecordingSink& sink, platform::Machine& m) {
        // Count the DOS idle calls on their way to DOS.
        const platform::FarPtr dos_idle = m.interrupts().vector(0x28);
        const platform::FarPtr counter{0x9000, 0x0000};
        m.interrupts().install(counter, [&m, &idle_calls, dos_idle](platform::Registers& r) {
          ++idle_calls;
          m.interrupts().call(dos_idle, r);
        });
        m.interrupts().set_vector(0x28, counter);
        sink.after_byte = [&](size_t n) {
          if (n == 99) port.fail_next(3, 0x08);
          if (n != 100) return;
          idle_calls_at_retry = idle_calls;
          time_at_retry = m.host().now();
          box_at_retry = print_testing::screen_region(m, 12, 14, 32, 46);
        };
      });
  EXPECT_EQ(printed.sink->bytes, printed_chapter(1));
  // P and Enter were typed ahead; the only wait before the retry was the
  // error box's, and it waited on the BIOS keyboard alone.
  EXPECT_EQ(idle_calls_at_retry, 0);
  EXPECT_GE(time_at_retry, 1000000u);
  EXPECT_EQ(box_at_retry,
            "╔═════════════╗\n"
            "║  PRINTING   ║\n"
            "╚ Esc to stop ╝\n");
  // Afterwards the view waits with idle calls again.
  EXPECT_GT(idle_calls, 0);
}

TEST(PrintRun, PaperOutAloneCountsAsSent) {
  PrintRun printed("P Enter", platform::PortId::lpt1,
                   [](platform::PrinterPort& port, RecordingSink&, platform::Machine&) {
                     port.fail_next(1 << 30, 0x20);
                   });
  EXPECT_EQ(printed.sink->bytes, printed_chapter(1));
  EXPECT_EQ(printed.beeps(), 0);
}

TEST(PrintRun, AbortStopsTheChapterAndTheRestOfTheBook) {
  struct Case {
    const char* keys;
    uint16_t port;
  };
  const Case cases[] = {
      {"P Enter wait:1 A", 0},
      {"P Enter wait:1 a", 0},
      {"P C Enter wait:1 A", 0},
      {"P C Enter wait:1 Esc", 0},
      {"P C Enter wait:1 Alt-A", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    platform::PortId id = c.port == 2 ? platform::PortId::com1 : platform::PortId::lpt1;
    PrintRun printed(
        c.keys, id,
        [](platform::PrinterPort& port, RecordingSink& sink, platform::Machine&) {
          sink.after_byte = [&port](size_t n) {
            if (n == 100) port.fail_next(3, 0x81);
          };
        },
        {" 0"}, image_with_port(c.port));
    // The failed byte is dropped and nothing after it is sent.
    EXPECT_EQ(printed.sink->bytes, printed_book().substr(0, 100));
    // The view is drawn again: the error box is gone.
    BookRun plain(build_book_image(three_chapters()), "", {" 0"});
    EXPECT_EQ(printed.run.screen(), plain.screen());
  }
}

TEST(PrintRun, EscWhilePrintingTheSecondChapterStopsBeforeTheThird) {
  const size_t first = printed_chapter(1).size();
  PrintRun printed("P C Enter", platform::PortId::lpt1,
                   [first](platform::PrinterPort&, RecordingSink& sink, platform::Machine& m) {
                     sink.after_byte = [first, &m](size_t n) {
                       if (n == first + 10) m.keyboard().push(platform::keys::kEsc);
                     };
                   });
  // The byte being sent when Esc came is the last one.
  EXPECT_EQ(printed.sink->bytes, printed_chapter(1) + printed_chapter(2).substr(0, 10));
  BookRun plain(build_book_image(three_chapters()), "", {" 0"});
  EXPECT_EQ(printed.run.screen(), plain.screen());
}

TEST(PrintRun, OtherKeysWhilePrintingAreReadAndLost) {
  PrintRun printed("P Enter", platform::PortId::lpt1,
                   [](platform::PrinterPort&, RecordingSink& sink, platform::Machine& m) {
                     sink.after_byte = [&m](size_t n) {
                       // Down would move the bar if it reached the index.
                       if (n == 5) m.keyboard().push(0x5000);
                     };
                   });
  EXPECT_EQ(printed.sink->bytes, printed_chapter(1));
  EXPECT_EQ(printed.run.get(layout::kIndexRow), 1);
}

TEST(PrintRun, ThePrintingBoxShowsWhileBytesGoOut) {
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    std::string text, attributes;
    PrintRun printed(
        "P Enter", platform::PortId::lpt1,
        [&](platform::PrinterPort&, RecordingSink& sink, platform::Machine& m) {
          sink.after_byte = [&](size_t n) {
            if (n != 1) return;
            text = print_testing::screen_region(m, 12, 14, 32, 46);
            attributes = print_testing::attribute_region(m, 12, 14, 32, 46, {{0x30, 'c'}, {0x70, 'm'}});
          };
        },
        {" 0", mono});
    EXPECT_EQ(text,
              "╔═════════════╗\n"
              "║  PRINTING   ║\n"
              "╚ Esc to stop ╝\n");
    std::string row(15, mono ? 'm' : 'c');
    EXPECT_EQ(attributes, row + "\n" + row + "\n" + row + "\n");
  }
}

TEST(PrintRun, ThePrintErrorBoxWaitsForItsAnswerInRedOnBothDisplays) {
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    // An off-line printer; no answer comes, so the run ends on the box.
    std::vector<uint8_t> image = build_book_image(three_chapters());
    BookRun run(image, "P Enter", {" 0", mono}, [](platform::Machine& m) {
      m.ports().port(platform::PortId::lpt1).attach_new<platform::OfflineSink>();
    });
    platform::Machine& m = run.machine();
    EXPECT_EQ(print_testing::screen_region(m, 11, 15, 29, 50),
              "│ Chapter       this │\n"
              "│ P╔═════════════╗T1 │\n"
              "│ F║ PRINT ERROR ║es │\n"
              "│ ±╚ Retry/Abort ╝ 1 │\n"
              "└ Ret=Go - Esc=abort ┘\n");
    std::string row(15, 'e');
    EXPECT_EQ(print_testing::attribute_region(m, 12, 14, 32, 46, {{0x4F, 'e'}}),
              row + "\n" + row + "\n" + row + "\n");
    EXPECT_EQ(run.t->host.beeps(), 1);
    EXPECT_FALSE(run.ended);
  }
}

std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PrintRun, AHostFileAndACommandGetThePrintOutInBlocksByteForByte) {
  const std::vector<uint8_t> image =
      build_book_image({"Long", {numbered_chapter("First", 300), numbered_chapter("Second", 300)}});
  PrintRun reference("P C Enter", platform::PortId::lpt1, {}, {" 0"}, image);
  const std::string& paper = reference.sink->bytes;
  ASSERT_GT(paper.size(), 10000u);
  // The first byte alone, the full blocks, and the rest at the end.
  const uint64_t most = 1 + (paper.size() - 1) / host::BlockSink::kBlockBytes + 1;

  testing_support::TempDir dir;
  std::filesystem::path file = dir.path() / "out.txt", piped = dir.path() / "piped.txt";
  struct Case {
    const char* what;
    std::function<std::unique_ptr<host::BlockSink>()> sink;
    std::filesystem::path lands_in;
  };
  const Case cases[] = {
      {"a host file", [&] { return std::make_unique<host::FileSink>(file); }, file},
      {"a command",
       [&] { return std::make_unique<host::PipeSink>("cat > '" + piped.string() + "'"); },
       piped},
  };
  for (const Case& c : cases) {
    {
      host::BlockSink* sink = nullptr;
      BookRun run(image, "P C Enter", {" 0"}, [&](platform::Machine& m) {
        auto made = c.sink();
        sink = made.get();
        m.ports().port(platform::PortId::lpt1).attach(std::move(made));
      });
      ASSERT_NE(sink, nullptr);
      EXPECT_LE(sink->device_writes(), most)
          << c.what << ": " << sink->device_writes() << " write calls for " << paper.size() << " bytes";
      EXPECT_EQ(sink->held(), 0u) << c.what;
      // The file has it all once the print-out is over, with the machine still running.
      if (c.lands_in == file) {
        EXPECT_EQ(file_text(file), paper) << c.what;
      }
    }
    EXPECT_EQ(file_text(c.lands_in), paper) << c.what;
  }
}

}  // namespace
}  // namespace viewer
