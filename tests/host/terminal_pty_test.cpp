// The terminal front end as a whole, in a pseudo-terminal: the demo book's
// title line shows the last key and the mouse driver's state, so what the
// terminal sends can be followed into the machine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "apps/bookdisk/options.h"
#include "platform/cp437.h"
#include "support/pty_run.h"
#include "support/read_file.h"
#include "support/reading_books.h"
#include "support/temp_dir.h"
#include "support/terminal_floor.h"
#include "vt_model.h"

namespace {

using testing_support::PtyRun;
using testing_support::VtModel;

// The run and a model of the terminal it draws on.
struct Watched {
  explicit Watched(std::vector<std::string> argv) : run(argv) {}

  // Whether the title line comes to show `text` within five seconds.
  bool title_shows(const std::string& text) {
    for (int i = 0; i < 500; ++i) {
      run.drain(10);
      vt.write(run.output().substr(fed));
      fed = run.output().size();
      if (vt.row_text(0).find(text) != std::string::npos) return true;
    }
    return false;
  }

  PtyRun run;
  VtModel vt{25, 80};
  size_t fed = 0;
};

constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";

TEST(TerminalFrontEnd, KeysFromTheTerminalReachTheProgramAsBiosKeys) {
  struct Case {
    const char* bytes;
    const char* shown;
  };
  const Case cases[] = {
      {"\x03", "key 2E03"},       // Ctrl-C: a key, not a signal
      {"\x1a", "key 2C1A"},       // Ctrl-Z likewise
      {"\x1b[1;5A", "key 8D00"},  // Ctrl-Up
      {"\x1bx", "key 2D00"},      // Alt-x
      {"\x1b[15~", "key 3F00"},   // F5
      {"\x1bOk", "key 4E2B"},     // keypad +
      {"q", "key 1071"},
  };
  Watched w({DEMO_RUNNER_BIN, DEMO_BOOK});
  ASSERT_TRUE(w.title_shows("key 0000"));
  for (const Case& c : cases) {
    w.run.send(c.bytes);
    EXPECT_TRUE(w.title_shows(c.shown)) << c.shown << ", the title line shows " << w.vt.row_text(0);
  }
  w.run.send("\x1b");
  auto status = w.run.wait_exit(5000);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST(TerminalFrontEnd, MouseReportsMoveTheDriversPointerAndSetItsButton) {
  Watched w({DEMO_RUNNER_BIN, DEMO_BOOK});
  ASSERT_TRUE(w.title_shows("mouse 320,100 -"));
  EXPECT_NE(w.run.output().find(kMouseOn), std::string::npos);
  struct Step {
    const char* report;
    const char* shown;
  };
  // The pointer starts at cell 40,12; each report moves it by the cells the
  // terminal's pointer moved, eight units a cell.
  const Step steps[] = {
      {"\x1b[<35;43;13M", "mouse 336,100 -"},  // two cells right (SGR counts cells from 1)
      {"\x1b[<0;43;15M", "mouse 336,116 L"},   // down two, left button pressed
      {"\x1b[<0;43;15m", "mouse 336,116 -"},   // released
  };
  for (const Step& s : steps) {
    w.run.send(s.report);
    EXPECT_TRUE(w.title_shows(s.shown)) << s.shown << ", the title line shows " << w.vt.row_text(0);
  }
  w.run.send("\x1b");
  ASSERT_TRUE(w.run.wait_exit(5000));
  EXPECT_NE(w.run.output().find(kMouseOff), std::string::npos);
}

TEST(TerminalFrontEnd, AClickWhosePressAndReleaseComeTogetherIsSeenDownThenUp) {
  Watched w({DEMO_RUNNER_BIN, DEMO_BOOK});
  ASSERT_TRUE(w.title_shows("mouse 320,100 -"));
  size_t from = w.run.output().size();
  // Where the pointer is (SGR counts from 1), pressed and released in one write.
  w.run.send("\x1b[<0;41;13M\x1b[<0;41;13m");
  ASSERT_TRUE(w.title_shows("mouse 320,100 -")) << w.vt.row_text(0);
  w.run.drain(100);
  // Between the two frames with the button up, one showed it down: the only
  // cell that changes on the title line is the button's.
  std::string drawn = w.run.output().substr(from);
  EXPECT_NE(drawn.find('L'), std::string::npos) << testing::PrintToString(drawn);
  w.run.send("\x1b");
  ASSERT_TRUE(w.run.wait_exit(5000));
}

TEST(TerminalFrontEnd, WithoutAMouseNoReportsAreAskedForAndThereIsNoDriver) {
  Watched w({DEMO_RUNNER_BIN, "--no-mouse", DEMO_BOOK});
  ASSERT_TRUE(w.title_shows("no mouse"));
  w.run.send("\x1b[<0;42;15M\x1b");  // a report anyway: nothing comes of it
  ASSERT_TRUE(w.run.wait_exit(5000));
  EXPECT_EQ(w.run.output().find("\x1b[?1000h"), std::string::npos);
}

TEST(TerminalFrontEnd, ABookNeverResetsTheMouseDriverAndNoReportsAreAskedFor) {
  PtyRun run({BOOKDISK_BIN, GARDEN_BOOK});
  ASSERT_TRUE(run.wait_for("A Small Garden", 5000));
  // A report that comes anyway (a terminal slow to switch) is no harm.
  run.send("\x1b[<0;10;5M\x1b[<0;10;5m");
  run.drain(50);
  run.send("\x1b");
  auto status = run.wait_exit(5000);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(run.output().find("\x1b[?1000h"), std::string::npos);
  EXPECT_EQ(run.output().find("\x1b[?1003h"), std::string::npos);
}

// The SGR codes in the output, in order.
std::vector<int> sgr_codes(const std::string& out) {
  std::vector<int> codes;
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 2)) {
    size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || out[end] != 'm') continue;
    std::string params = out.substr(at + 2, end - at - 2);
    int v = 0;
    for (char ch : params + ";") {
      if (ch == ';') {
        codes.push_back(v);
        v = 0;
      } else {
        v = v * 10 + (ch - '0');
      }
    }
  }
  return codes;
}

TEST(TerminalFrontEnd, ABookInColourAndInMonochrome) {
  struct Case {
    std::vector<std::string> argv;
    bool colours;
  };
  const Case cases[] = {
      {{BOOKDISK_BIN, GARDEN_BOOK}, true},
      {{BOOKDISK_BIN, "--mono", GARDEN_BOOK}, false},
  };
  for (const Case& c : cases) {
    Watched w(c.argv);
    ASSERT_TRUE(w.title_shows("A Small Garden"));
    w.run.send("\x1b");
    ASSERT_TRUE(w.run.wait_exit(5000));
    bool any_colour = false;
    for (int code : sgr_codes(w.run.output())) {
      any_colour |= (code >= 30 && code <= 37) || (code >= 40 && code <= 47) || (code >= 90 && code <= 97);
    }
    // Mode 7 is drawn in the terminal's own colours: bright, reverse, underline.
    EXPECT_EQ(any_colour, c.colours) << c.argv[1];
  }
}

TEST(TerminalFrontEnd, WithoutATerminalTheRunnerSaysSoAndEndsWithStatusTwo) {
  testing_support::TempDir dir;
  std::string out = (dir.path() / "out").string(), err = (dir.path() / "err").string();
  std::string command = std::string(BOOKDISK_BIN) + " " + GARDEN_BOOK + " < /dev/null > " + out +
                        " 2> " + err;
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  auto text = [](const std::string& file) { return testing_support::read_file(file); };
  EXPECT_EQ(text(out), "");  // no screen, no controls
  EXPECT_EQ(text(err),
            "bookdisk: standard input and output must be a terminal (use --keys for a scripted run)\n");
}

TEST(TerminalFrontEnd, TheScreenIsTakenAndGivenBack) {
  PtyRun run({DEMO_RUNNER_BIN, DEMO_BOOK});
  ASSERT_TRUE(run.wait_for("Index", 5000));
  const std::string& out = run.output();
  size_t alternate = out.find("\x1b[?1049h");
  size_t title = out.find("A Garden of Tests");
  ASSERT_NE(alternate, std::string::npos);
  EXPECT_LT(alternate, title);
  run.send("\x1b");
  ASSERT_TRUE(run.wait_exit(5000));
  size_t back = run.output().rfind("\x1b[?1049l");
  ASSERT_NE(back, std::string::npos);
  EXPECT_GT(back, title);
  // The cursor is shown again and the colours reset before the screen goes.
  EXPECT_NE(run.output().find("\x1b[0m", title), std::string::npos);
  EXPECT_NE(run.output().find("\x1b[?25h", title), std::string::npos);
}

// Each REP (CSI n b) in the output and whether the glyph it repeats was
// written as one byte of the terminal's own characters: not a UTF-8
// sequence, not a character of the line-drawing set (ESC ( 0 or SO).
struct Repeats {
  int one_byte = 0;
  std::vector<std::string> wider;  // what came before the REPs that repeat more
};
Repeats repeats_in(const std::string& out) {
  Repeats r;
  std::string last;  // the glyph just written, empty after anything else
  bool g0_drawing = false, g1_drawing = false, shifted = false;
  for (size_t i = 0; i < out.size();) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == 0x1b && i + 2 < out.size() && (out[i + 1] == '(' || out[i + 1] == ')')) {
      (out[i + 1] == '(' ? g0_drawing : g1_drawing) = out[i + 2] == '0';
      last.clear();
      i += 3;
    } else if (c == 0x1b && i + 1 < out.size() && out[i + 1] == '[') {
      size_t end = out.find_first_not_of("0123456789;?<> ", i + 2);
      if (end == std::string::npos) break;
      if (out[end] == 'b') {
        if (last.size() == 1) {
          ++r.one_byte;
        } else {
          size_t from = i >= 8 ? i - 8 : 0;
          r.wider.push_back(testing::PrintToString(out.substr(from, end + 1 - from)));
        }
      }
      last.clear();
      i = end + 1;
    } else if (c < 0x20 || c == 0x1b) {
      if (c == 0x0E || c == 0x0F) shifted = c == 0x0E;
      last.clear();
      ++i;
    } else {
      size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      last = out.substr(i, len);
      // A line-drawing character goes out as one byte but is no byte of
      // the terminal's own set.
      if ((shifted ? g1_drawing : g0_drawing) && len == 1) last += "(drawing)";
      i += len;
    }
  }
  return r;
}

TEST(TerminalFrontEnd, OnlyAGlyphOfOneByteIsRepeated) {
  // A book's frames are rows of double lines, in UTF-8 or, in a locale
  // without it, in the terminal's line-drawing set.
  const PtyRun::Environment locales[] = {{{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}},
                                         {{"LANG", "C"}, {"LC_ALL", "C"}}};
  for (const PtyRun::Environment& locale : locales) {
    SCOPED_TRACE(locale[0].second);
    PtyRun run({BOOKDISK_BIN, GARDEN_BOOK}, locale);
    ASSERT_TRUE(run.wait_for("A Small Garden", 5000));
    for (const char* key : {"\r", "\x1b[6~", "\x1b[B", "\x1b"}) {
      run.send(key);
      run.drain(200);
    }
    run.send("\x1b");
    ASSERT_TRUE(run.wait_exit(5000));
    Repeats r = repeats_in(run.output());
    EXPECT_GT(r.one_byte, 0);  // blanks and ASCII runs are still repeated
    EXPECT_TRUE(r.wider.empty()) << r.wider.size() << " REPs of a wider glyph, the first after "
                                 << r.wider.front();
  }
}

// The cursor shapes (DECSCUSR) in the output, in order.
std::vector<std::string> cursor_shapes(const std::string& out) {
  std::vector<std::string> shapes;
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 2)) {
    size_t end = out.find_first_not_of("0123456789", at + 2);
    if (end + 1 < out.size() && out.compare(end, 2, " q") == 0) shapes.push_back(out.substr(at, end + 2 - at));
  }
  return shapes;
}

TEST(TerminalFrontEnd, TheCursorsShapeChangesOnlyWhereTheProgramSetsOne) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> keys;  // sent, and the title line after it
    std::vector<std::string> shapes;
  };
  // The demo book's b shows a block cursor, u the PC's underline: the
  // terminal's own cursor stands for that, whatever shape its user gave it.
  const Case cases[] = {
      {"the underline", {{"u", "key 1675"}}, {}},
      {"a block, given back at the end", {{"b", "key 3062"}}, {"\x1b[1 q", "\x1b[0 q"}},
      {"a block, then the underline", {{"b", "key 3062"}, {"u", "key 1675"}}, {"\x1b[1 q", "\x1b[0 q"}},
      {"no cursor at all", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Watched w({DEMO_RUNNER_BIN, DEMO_BOOK});
    ASSERT_TRUE(w.title_shows("key 0000"));
    for (const auto& [key, shown] : c.keys) {
      w.run.send(key);
      ASSERT_TRUE(w.title_shows(shown)) << w.vt.row_text(0);
    }
    w.run.send("\x1b");
    ASSERT_TRUE(w.run.wait_exit(5000));
    EXPECT_EQ(cursor_shapes(w.run.output()), c.shapes);
  }
  // A book hides the cursor and puts back the one it found; a menu ends
  // with the PC's underline.
  std::vector<std::vector<std::string>> programs = {{BOOKDISK_BIN, GARDEN_BOOK},
                                                    {BOOKDISK_BIN, std::string(DISK1_DIR) + "/CHOOSER1.COM", "K"}};
  for (const std::vector<std::string>& argv : programs) {
    SCOPED_TRACE(argv[1]);
    PtyRun run(argv);
    run.drain(1000);
    run.send("\x1b");
    ASSERT_TRUE(run.wait_exit(10000));
    EXPECT_EQ(cursor_shapes(run.output()), std::vector<std::string>{});
  }
}

// The rows of a frame as the terminal shows them.
std::vector<std::string> rows_of(const host::Frame& f) {
  std::vector<std::string> rows;
  for (int r = 0; r < 25; ++r) {
    std::string text;
    for (int c = 0; c < 80; ++c) platform::append_utf8(text, platform::cp437_to_unicode(uint8_t(f.cells[size_t(r * 80 + c)])));
    rows.push_back(text);
  }
  return rows;
}

TEST(TerminalFrontEnd, TheChapterViewOfASixtyLineChapterIsDrawnNearItsFloor) {
  testing_support::TempDir dir;
  std::filesystem::path book =
      testing_support::write_book(dir.path(), "READING.COM", testing_support::reading_book_source());
  PtyRun run({BOOKDISK_BIN, book.string()});
  VtModel vt(25, 80);
  size_t fed = 0;
  // The bytes from `fed` on, once the terminal shows the frame.
  auto bytes_until_shown = [&](const host::Frame& want) {
    std::vector<std::string> rows = rows_of(want);
    size_t from = fed;
    for (int i = 0; i < 1000; ++i) {
      run.drain(10);
      vt.write(run.output().substr(fed));
      fed = run.output().size();
      bool same = true;
      for (int r = 0; r < 25 && same; ++r) same = vt.row_text(r) == rows[size_t(r)];
      if (same) break;
    }
    // Nothing more comes for this frame.
    run.drain(50);
    vt.write(run.output().substr(fed));
    fed = run.output().size();
    for (int r = 0; r < 25; ++r) EXPECT_EQ(vt.row_text(r), rows[size_t(r)]) << "row " << r;
    return long(fed - from);
  };

  testing_support::TerminalFloor floor;
  host::Frame first = testing_support::frame_after(book, "");
  // The terminal is taken first (alternate screen, keypad, mouse): the frame
  // begins with the clear's colour.
  ASSERT_TRUE(run.wait_for("\x1b[2J", 5000));
  size_t clear = run.output().find("\x1b[r\x1b[H\x1b[2J");
  ASSERT_NE(clear, std::string::npos);
  fed = run.output().rfind("\x1b[", clear - 1);
  long first_bytes = bytes_until_shown(first);
  long first_floor = floor.first_frame(first);
  EXPECT_LE(double(first_bytes), 1.1 * double(first_floor)) << first_bytes << " bytes, floor " << first_floor;

  // Presses a key `count` times, each time waiting until the screen shows
  // what a scripted run shows after the same keys; the frames from `from` on.
  std::string keys;
  auto press = [&](const char* name, const char* sequence, int count, const host::Frame& from, long& bytes) {
    std::vector<host::Frame> frames = {from};
    for (int i = 0; i < count; ++i) {
      keys += std::string(name) + " ";
      frames.push_back(testing_support::frame_after(book, keys));
      run.send(sequence);
      bytes += bytes_until_shown(frames.back());
    }
    return frames;
  };
  long down_bytes = 0;
  std::vector<host::Frame> downs = press("Down", "\x1b[B", 10, first, down_bytes);
  long down_floor = floor.updates(downs);
  EXPECT_LE(double(down_bytes), 1.05 * double(down_floor)) << down_bytes << " bytes, floor " << down_floor;

  long page_bytes = 0;
  std::vector<host::Frame> pages = press("PgDn", "\x1b[6~", 2, downs.back(), page_bytes);
  long page_floor = floor.updates(pages);
  EXPECT_LE(double(page_bytes), 1.05 * double(page_floor)) << page_bytes << " bytes, floor " << page_floor;
  EXPECT_TRUE(vt.unknown().empty()) << vt.unknown().front();
  std::printf("chapter view: first frame %ld bytes (floor %ld), ten Downs %ld (floor %ld), two PgDns %ld (floor %ld)\n",
              first_bytes, first_floor, down_bytes, down_floor, page_bytes, page_floor);
  run.send("\x1b");
  ASSERT_TRUE(run.wait_exit(5000));
}

// Reads until the program has written nothing for a while: it waits.
void settle(PtyRun& run) {
  while (!run.drain(300).empty()) {
  }
}

std::string trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

// A terminal with a screen of its own for the program, and one without.
class LastScreen : public testing::TestWithParam<std::string> {};

TEST_P(LastScreen, AProgramsLastScreenStaysInTheTerminalsOwnScreen) {
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::string> keys;  // each sent once the program waits
    std::string script;             // the same keys for a scripted run
  };
  const std::string disk = DISK1_DIR;
  const Case cases[] = {
      {"a menu's goodbye", disk + "/CHOOSER1.COM", {"K"}, {"\x1b"}, "wait:1 Esc wait:5"},
      {"the information program's last line", disk + "/DISKINFO.COM", {}, {" ", " "}, "wait:1 Space wait:1 Space"},
      {"a command of the shell", disk + "/COMMAND.COM", {"/C", "ECHO", "hello"}, {}, ""},
      {"a book, which puts back the blank screen it found", GARDEN_BOOK, {}, {"\x1b"}, "wait:1 Esc"},
  };
  const std::string term = GetParam();
  const bool alternate = term != "vt100";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = {BOOKDISK_BIN, c.program};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    PtyRun run(argv, {{"TERM", term}});
    for (const std::string& key : c.keys) {
      settle(run);
      run.send(key);
    }
    ASSERT_TRUE(run.wait_exit(10000));
    // The shell's line with the command, and the terminal's cursor below it.
    VtModel vt(40, 80);
    vt.write("$ bookdisk\r\n" + run.output());
    EXPECT_FALSE(vt.in_alternate());
    EXPECT_TRUE(vt.unknown().empty()) << vt.unknown().front();

    host::Frame last = testing_support::frame_after(c.program, c.script, bookdisk::command_tail(c.arguments));
    std::vector<std::string> want = rows_of(last);
    want.resize(size_t(last.cursor_row + 1));
    for (std::string& row : want) row = trimmed(row);
    bool blank = std::all_of(want.begin(), want.end(), [](const std::string& r) { return r.empty(); });
    if (blank) want.clear();
    // Where the terminal had no screen to go back to, the program's frame
    // is cleared away first, the shell's line with it.
    std::vector<std::string> shown;
    if (alternate) shown.push_back("$ bookdisk");
    shown.insert(shown.end(), want.begin(), want.end());
    for (size_t r = 0; r < 40; ++r) {
      EXPECT_EQ(trimmed(vt.row_text(int(r))), r < shown.size() ? shown[r] : "") << "row " << r;
    }
    // The shell's prompt comes on the line after them.
    EXPECT_EQ(vt.cursor_row(), int(shown.size()));
    EXPECT_EQ(vt.cursor_column(), 0);
    if (!alternate) continue;
    // In their colours, the PC's black being the terminal's background.
    for (int r = 0; r < int(want.size()); ++r) {
      for (int col = 0; col < 80; ++col) {
        uint8_t attribute = uint8_t(last.cells[size_t(r * 80 + col)] >> 8);
        int8_t background = host::colour_style(attribute, 16).background;
        EXPECT_EQ(vt.at(r + 1, col).style.background, background == 0 ? -1 : background)
            << "row " << r << " column " << col;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, LastScreen, testing::Values("xterm-256color", "vt100"),
                         [](const testing::TestParamInfo<std::string>& p) {
                           return p.param == "vt100" ? std::string("vt100") : std::string("xterm");
                         });

// A print command that reads its input to the end and then takes about
// five seconds; a SIGTERM that reaches it leaves a mark in dir.
std::string slow_print_command(const std::filesystem::path& dir) {
  std::string d = dir.string();
  return "|trap 'echo term > " + d + "/TERM.MARK; exit 0' TERM; cat > " + d +
         "/out.txt; i=0; while [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done; echo done > " + d + "/DONE.MARK";
}

bool appears(const std::filesystem::path& file, int timeout_ms) {
  for (int i = 0; i < timeout_ms / 10; ++i) {
    if (std::filesystem::exists(file)) return true;
    ::usleep(10000);
  }
  return false;
}

TEST(TerminalFrontEnd, ASlowPrintCommandIsWaitedForWithTheTerminalGivenBack) {
  testing_support::TempDir dir;
  std::string command = slow_print_command(dir.path());
  PtyRun run({BOOKDISK_BIN, "--lpt1", command, GARDEN_BOOK, "0"});
  ASSERT_TRUE(run.wait_for("A Small Garden", 5000));
  run.send("P");
  run.drain(200);
  run.send("\r");
  run.drain(1000);
  run.send("\x1b");
  // The screen goes first, then the runner says what it waits for, while
  // the command is still at work.
  std::string waiting = "waiting for the print command \"" + command.substr(1) + "\" to end";
  ASSERT_TRUE(run.wait_for(waiting, 5000)) << run.output();
  size_t back = run.output().rfind("\x1b[?1049l");
  ASSERT_NE(back, std::string::npos);
  EXPECT_LT(back, run.output().find(waiting));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "DONE.MARK"));
  // A signal that ends the runner now ends the command too.
  ::kill(run.pid(), SIGTERM);
  auto status = run.wait_exit(5000);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
  EXPECT_TRUE(appears(dir.path() / "TERM.MARK", 3000));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "DONE.MARK"));
}

TEST(TerminalFrontEnd, ASignalThatEndsTheProgramReachesThePrintCommand) {
  testing_support::TempDir dir;
  PtyRun run({BOOKDISK_BIN, "--lpt1", slow_print_command(dir.path()), GARDEN_BOOK, "0"});
  ASSERT_TRUE(run.wait_for("A Small Garden", 5000));
  run.send("P");
  run.drain(200);
  run.send("\r");
  ASSERT_TRUE(appears(dir.path() / "out.txt", 3000));
  run.drain(500);
  ::kill(run.pid(), SIGTERM);
  auto status = run.wait_exit(5000);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
  EXPECT_TRUE(appears(dir.path() / "TERM.MARK", 3000));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "DONE.MARK"));
}

}  // namespace
