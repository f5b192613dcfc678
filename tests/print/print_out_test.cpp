// The print-out's byte streams, run on the engine directly with a memory
// sink on the chosen port.

#include <gtest/gtest.h>

#include "print_fixture.h"
#include "tools/bookc/book_compiler.h"
#include "viewer/book_fixture.h"
#include "viewer/engine_fixture.h"
#include "viewer/print_out.h"

namespace viewer {
namespace {

using namespace std::string_literals;
using print_testing::chapter_header;
using print_testing::kLineEnd;
using print_testing::kRule;
using print_testing::numbered;
using print_testing::printed_lines;
using viewer_testing::EngineFixture;

// A fixture with the book in guest memory and memory sinks on all four ports.
struct Printer {
  explicit Printer(const BookData& book) : f(build_book_image(book)) {
    auto& ports = f.t.machine->ports();
    lpt1 = &ports.port(platform::PortId::lpt1).attach_new<platform::MemorySink>();
    lpt2 = &ports.port(platform::PortId::lpt2).attach_new<platform::MemorySink>();
    com1 = &ports.port(platform::PortId::com1).attach_new<platform::MemorySink>();
    com2 = &ports.port(platform::PortId::com2).attach_new<platform::MemorySink>();
  }
  BookImage& image() { return f.image(); }
  PrintOut out() { return PrintOut(*f.viewer); }

  EngineFixture f;
  platform::MemorySink* lpt1;
  platform::MemorySink* lpt2;
  platform::MemorySink* com1;
  platform::MemorySink* com2;
};

BookData garden() {
  return {"Garden",
          {{"Roses", {"Red roses", "", "White roses"}}, {"Herbs", {"Mint"}}}};
}

TEST(PrintOut, FirstChapterWithTheDefaultMarginOfOne) {
  Printer p(garden());
  p.out().print_chapter(0);
  EXPECT_EQ(p.lpt1->text(),
            " " + kRule + "\r\n"
            " GardenChapter 1\r\n"
            " " + kRule + "\r\n"
            "\r\n"
            " Red roses\r\n"
            " \r\n"
            " White roses\r\n"
            "\f");
}

TEST(PrintOut, MarginZeroAndTheEndMarkOfTheLastChapter) {
  Printer p(garden());
  p.image().set_left_margin(0);
  p.out().print_chapter(1);
  EXPECT_EQ(p.lpt1->text(),
            kRule + "\r\n"
            "GardenChapter 2\r\n" +
            kRule + "\r\n"
            "\r\n"
            "Mint\r\n"
            "_\r\n"
            "\f");
}

TEST(PrintOut, WideMarginsPrecedeEveryLineButTheEmptyOneUnderTheHeader) {
  Printer p(garden());
  p.image().set_left_margin(5);
  p.image().set_form_feeds(0);
  p.out().print_chapter(0);
  EXPECT_EQ(p.lpt1->text(), chapter_header("     ", "Garden", 1) +
                                printed_lines("     ", {"Red roses", "", "White roses"}));
}

TEST(PrintOut, PageBreaksAfterSixtyCountedLines) {
  struct Case {
    int lines;
    uint8_t form_feeds;
    std::vector<int> breaks;  // form feeds after these text lines
  };
  const Case cases[] = {
      {55, 1, {}},
      // The 56th line fills the first page: its page break, then the closing one.
      {56, 1, {56}},
      {56, 0, {56}},
      {57, 0, {56}},
      {57, 1, {56}},
      {116, 0, {56, 116}},
      {117, 1, {56, 116}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, form feeds " + std::to_string(c.form_feeds));
    std::vector<std::string> lines = numbered("Line", c.lines);
    Printer p({"Book", {{"Long", lines}, {"After", {"x"}}}});
    p.image().set_form_feeds(c.form_feeds);
    p.image().set_left_margin(0);
    p.out().print_chapter(0);

    std::string expected = chapter_header("", "Book", 1);
    for (int k = 1; k <= c.lines; ++k) {
      expected += lines[k - 1] + kLineEnd;
      if (std::find(c.breaks.begin(), c.breaks.end(), k) != c.breaks.end()) expected += "\f";
    }
    if (c.form_feeds == 1) expected += "\f";
    EXPECT_EQ(p.lpt1->text(), expected);
  }
}

TEST(PrintOut, AllChaptersFollowEachOtherWithoutFormFeeds) {
  BookData book{"Tales", {{"One", numbered("one", 2)}, {"Two", numbered("two", 3)},
                          {"Three", numbered("three", 1)}}};
  Printer p(book);
  p.image().set_print_range(1);
  p.image().set_form_feeds(0);
  p.out().print_selection();
  // The count starts again with each chapter; the rule of chapter 2 follows
  // the last line of chapter 1 directly.
  std::vector<std::string> third = numbered("three", 1);
  third.push_back("_");
  EXPECT_EQ(p.lpt1->text(), chapter_header(" ", "Tales", 1) + printed_lines(" ", numbered("one", 2)) +
                                chapter_header(" ", "Tales", 2) + printed_lines(" ", numbered("two", 3)) +
                                chapter_header(" ", "Tales", 3) + printed_lines(" ", third));
}

TEST(PrintOut, AllChaptersWithFormFeedsEndEachChapterWithOne) {
  Printer p(garden());
  p.image().set_print_range(1);
  p.out().print_selection();
  EXPECT_EQ(p.lpt1->text(),
            chapter_header(" ", "Garden", 1) + printed_lines(" ", {"Red roses", "", "White roses"}) +
                "\f" + chapter_header(" ", "Garden", 2) + printed_lines(" ", {"Mint", "_"}) + "\f");
}

TEST(PrintOut, ThisChapterIsTheOneSelectedInTheIndex) {
  BookData book{"B", {{"a", {"1"}}, {"b", {"2"}}, {"c", {"3"}}}};
  Printer p(book);
  p.image().set_index_top(1);
  p.image().set_index_row(2);
  p.image().set_form_feeds(0);
  p.out().print_selection();
  EXPECT_EQ(p.lpt1->text(), chapter_header(" ", "B", 3) + printed_lines(" ", {"3", "_"}));
}

TEST(PrintOut, APrintOutLeavesTheViewStateAsItWas) {
  BookData book{"B", {{"a", numbered("a", 30)}, {"b", numbered("b", 40)}}};
  Printer p(book);
  ChapterLocation open = p.image().find_chapter(1);
  p.image().set_chapter_text(open.text);
  p.image().set_line_count(open.line_count);
  p.image().set_top_line(7);
  p.image().set_index_top(0);
  p.image().set_index_row(2);
  p.image().set_view_mode(1);
  p.image().set_redraw_level(0);
  p.image().set_print_range(1);
  p.out().print_selection();
  EXPECT_EQ(p.image().chapter_text(), open.text);
  EXPECT_EQ(p.image().line_count(), open.line_count);
  EXPECT_EQ(p.image().top_line(), 7);
  EXPECT_EQ(p.image().index_top(), 0);
  EXPECT_EQ(p.image().index_row(), 2);
  EXPECT_EQ(p.image().view_mode(), 1);
  EXPECT_EQ(p.image().redraw_level(), 5);
}

TEST(PrintOut, HeadingsOfOtherTitlesAndChapterNumbers) {
  struct Case {
    std::string title;
    std::string printed;
  };
  const Case cases[] = {
      {"", "Chapter 10"},
      // The title is markup: its escapes are dropped on paper.
      {"#3Big#B Book", "Big BookChapter 10"},
      {"A ##1 B", "A #1 BChapter 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    BookData book{c.title, {}};
    for (int i = 1; i <= 10; ++i) book.chapters.push_back({"c" + std::to_string(i), {"x"}});
    Printer p(book);
    p.image().set_left_margin(0);
    p.out().print_heading(9);
    EXPECT_EQ(p.lpt1->text(), c.printed);
  }
}

TEST(PrintOut, AChapterWithoutLinesPrintsItsHeader) {
  std::vector<uint8_t> image = build_book_image(garden());
  // The first chapter's line count, the first word of the book's own part.
  viewer_testing::patch16(image, layout::kCommonSize, 0);
  EngineFixture f(image);
  auto& sink =
      f.t.machine->ports().port(platform::PortId::lpt1).attach_new<platform::MemorySink>();
  PrintOut(*f.viewer).print_chapter(0);
  EXPECT_EQ(sink.text(), chapter_header(" ", "Garden", 1) + "\f");
}

TEST(PrintOut, LineRecordsAreDecodedForPaper) {
  struct Case {
    const char* what;
    std::string record;
    std::string printed;
  };
  const std::vector<Case> cases = {
      {"plain text", "Red roses", "Red roses"},
      {"#1 escape", "#1Red", "Red"},
      {"#B and #F", "#BBold#F blink", "Bold blink"},
      {"lower-case #b and #f are escapes too", "#bx#fy", "xy"},
      {"# before another byte", "#x", "x"},
      {"# twice prints the # the screen shows", "a##1b", "a#1b"},
      {"# three times", "a###1b", "a#b"},
      {"# before an indent code", "#\xE3x", "   x"},
      {"# before a control byte", "#\x09", "_"},
      {"# before the 00", "end#", "end"},
      {"tab", "a\tb", "a_b"},
      {"end mark", "\x1A", "_"},
      {"other control bytes", "\x01\x1F", "__"},
      {"E3h", "\xE3x", "   x"},
      {"E1h and E8h", "\xE1|\xE8|", " |        |"},
      {"E0h 38h", "\xE0\x38y", "        y"},
      {"E0h 30h", "\xE0\x30z", "z"},
      {"E0h count below 30h wraps", "\xE0\x2F", std::string(255, ' ')},
      {"E0h before the 00", "end\xE0", "end"},
      {"colour escape dropped", "~1Ecolour", "colour"},
      {"colour escape lower case", "~f1x", "x"},
      {"~ without two digits", "~G1", "~G1"},
      {"~ with one digit", "~1G", "~1G"},
      {"~ at the end", "a~", "a~"},
      {"line drawing and high bytes", "\xC4\xB3\xF1\xE9\xFF", "\xC4\xB3\xF1\xE9\xFF"},
      {"empty", "", ""},
  };
  std::vector<std::string> records;
  for (const Case& c : cases) records.push_back(c.record);
  Printer p({"T", {{"c", records}}});
  uint16_t record = p.image().find_chapter(0).text;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p.lpt1->clear();
    uint16_t next = p.out().print_text_line(record);
    EXPECT_EQ(p.lpt1->text(), c.printed);
    EXPECT_EQ(next, record + c.record.size() + 1);
    record = next;
  }
}

TEST(PrintOut, NoControlByteButLineEndsAndFormFeedsReachThePaper) {
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte.push_back(char(b));
  Printer p({"T", {{"c", {every_byte}}}});
  p.out().print_chapter(0);
  for (char ch : p.lpt1->text()) {
    uint8_t b = uint8_t(ch);
    if (b < 0x20) {
      EXPECT_TRUE(b == 0x0D || b == 0x0A || b == 0x0C) << int(b);
    }
  }
}

TEST(PrintOut, ThePortSettingChoosesTheAdapter) {
  const std::string expected = chapter_header(" ", "Garden", 2) + printed_lines(" ", {"Mint", "_"}) + "\f";
  for (uint16_t port = 0; port < 4; ++port) {
    SCOPED_TRACE(port);
    Printer p(garden());
    p.image().set_print_port(port);
    p.out().print_chapter(1);
    platform::MemorySink* sinks[] = {p.lpt1, p.lpt2, p.com1, p.com2};
    for (uint16_t i = 0; i < 4; ++i) EXPECT_EQ(sinks[i]->text(), i == port ? expected : "");
  }
}

TEST(PrintOut, ACompiledBookWithMarkupTabsIndentsAndTheEndMark) {
  const std::string source =
      ".title Kitchen\n"
      ".chapter Bread\n"
      "#2Bread#1 and #Bbutter\n"
      "  #BFlour:#1 500 g\n"
      "\tTab first, then ## and #x\n"
      "            Twelve blanks\n"
      "~1Fcolour~G1 ~\n"
      "\n"
      "\u2500\u2502 \u00b1\n"
      ".chapter Butter\n"
      "Last line\n";
  bookc::CompileResult compiled = bookc::compile_book(source, "kitchen.book");
  ASSERT_TRUE(compiled.ok()) << compiled.errors.front();
  EngineFixture f(compiled.image);
  auto& sink =
      f.t.machine->ports().port(platform::PortId::lpt1).attach_new<platform::MemorySink>();
  f.image().set_print_range(1);
  PrintOut(*f.viewer).print_selection();
  EXPECT_EQ(sink.text(), chapter_header(" ", "Kitchen", 1) +
                             " Bread and butter\r\n"
                             "   Flour: 500 g\r\n"
                             "         Tab first, then # and x\r\n"
                             "             Twelve blanks\r\n"
                             " colour~G1 ~\r\n"
                             " \r\n"
                             " \xC4\xB3 \xF1\r\n"
                             "\f" +
                             chapter_header(" ", "Kitchen", 2) +
                             " Last line\r\n"
                             " _\r\n"
                             "\f");
}

}  // namespace
}  // namespace viewer
