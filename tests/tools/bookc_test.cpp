// The book compiler: how source lines become line records, and every limit
// it checks, each reported as FILE:LINE: message with no image.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/read_file.h"
#include "support/temp_dir.h"
#include "tools/bookc/book_compiler.h"
#include "viewer/book_layout.h"

namespace bookc {
namespace {

using namespace std::string_literals;
namespace layout = viewer::layout;

uint16_t w(const std::vector<uint8_t>& v, size_t at) { return uint16_t(v[at] | (v[at + 1] << 8)); }
uint16_t get(const std::vector<uint8_t>& v, platform::Field<uint16_t> field) {
  return platform::read_field(std::span(v), 0, field);
}

// The records of chapter i of an image, without their 00.
std::vector<std::string> records_of(const std::vector<uint8_t>& v, int chapter) {
  size_t entry = get(v, layout::kDirectoryOffset) + 4 * size_t(chapter);
  size_t at = get(v, layout::kTextBase) + w(v, entry);
  std::vector<std::string> out;
  for (int n = w(v, entry + 2); n > 0; --n) {
    std::string r;
    while (v[at]) r.push_back(char(v[at++]));
    ++at;
    out.push_back(r);
  }
  return out;
}

TEST(CompileBook, TurnsLinesIntoRecords) {
  struct Case {
    const char* what;
    std::string line;
    std::string record;
  };
  const std::vector<Case> cases = {
      {"plain", "Hello", "Hello"},
      {"empty", "", ""},
      {"blanks only", "     ", ""},
      {"two blanks", "  x", "\xE2x"},
      {"eight blanks", "        x", "\xE8x"},
      {"nine blanks", "         x", "\xE0\x39x"},
      {"sixty blanks", std::string(60, ' ') + "x", "\xE0\x6Cx"},
      {"blanks inside stay", "a  b", "a  b"},
      {"doubled dot", "..and so on", ".and so on"},
      {"a lone dot", "..", "."},
      {"escapes pass through", "#2Head#1 and ~1Ex ## x", "#2Head#1 and ~1Ex ## x"},
      {"tab to the next stop", "a\tb", "a       b"},
      {"code page 437", "café ½ °C ░▒▓ │┌┐", "caf\x82 \xAB \xF8""C \xB0\xB1\xB2 \xB3\xDA\xBF"},
      {"glyphs of the low codes", "→ ☺", "\x1A \x01"},
      {"carriage return dropped", "dos line\r", "dos line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompileResult r = compile_book(".title T\n.chapter One\n" + c.line + "\nlast\n", "x.book");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    std::vector<std::string> records = records_of(r.image, 0);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], c.record);
    EXPECT_EQ(records[1], "last");
    EXPECT_EQ(records[2], "\x1A");
  }
}

TEST(CompileBook, WritesTheBookFields) {
  CompileResult r = compile_book(
      ".title  My Book\n\n.chapter  First one\na\nb\n.chapter Second\nccc\n", "x.book");
  ASSERT_TRUE(r.ok());
  const auto& v = r.image;
  EXPECT_EQ(get(v, layout::kChapterCount), 2);
  EXPECT_EQ(get(v, layout::kNameListOffset), 0xE3D + 8);
  EXPECT_EQ(get(v, layout::kDirectorySize), 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&v[layout::kBookTitle])), "My Book");
  EXPECT_EQ(get(v, layout::kTitlePosition), 2 * ((79 - 7) / 2));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&v[get(v, layout::kNameListOffset)])), "First one");
  EXPECT_EQ(records_of(v, 0), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(records_of(v, 1), (std::vector<std::string>{"ccc", "\x1A"}));
  EXPECT_EQ(get(v, layout::kScanLimit), 17);  // the names: "First one" and "Second" with their 00s
  EXPECT_EQ(v.back(), 0);
  EXPECT_EQ(v[v.size() - 2], 0x1A);
}

TEST(CompileBook, ReportsEveryBrokenLimit) {
  struct Case {
    const char* what;
    std::string source;
    int line;
    std::string message_part;
  };
  const std::string head = ".title T\n.chapter C\n";  // text lines start on line 3
  const std::vector<Case> cases = {
      {"no title", ".chapter C\nx\n", 1, "no .title"},
      {"no chapters", ".title T\n", 1, "no chapters"},
      {"second title", ".title T\n.title U\n.chapter C\nx\n", 2, "second .title"},
      {"title after a chapter", ".chapter C\nx\n.title U\n", 3, "before the first .chapter"},
      {"text before the chapters", ".title T\nhello\n.chapter C\nx\n", 2, "before the first .chapter"},
      {"unknown directive", head + ".include x\n", 3, "unknown directive \".include\""},
      {"empty chapter", head + ".chapter D\nx\n", 2, "has no lines"},
      {"empty last chapter", head + "x\n.chapter D\n", 4, "has no lines"},
      {"nameless chapter", ".title T\n.chapter\nx\n", 2, "needs a name"},
      {"name too long", ".title T\n.chapter " + std::string(53, 'n') + "\nx\n", 2, "53 characters"},
      {"line too wide", head + std::string(78, 'w') + "\n", 3, "78 cells"},
      {"indent too wide", head + std::string(70, ' ') + "12345678\n", 3, "78 cells"},
      {"ends in #", head + "50#\n", 3, "ends in \"#\""},
      {"ends in ##", head + "sharp ##\n", 3, "ends in \"#\""},
      {"character read as indent", head + "Straße\n", 3, "indent code"},
      {"alpha read as indent", head + "α\n", 3, "indent code"},
      {"not in code page 437", head + "done ✓\n", 3, "character ✓ (U+2713) is not in code page 437"},
      {"no plain form", head + "5 ₹\n", 3, "(U+20B9) is not in code page 437"},
      {"byte-order mark inside", head + "a\uFEFFb\n", 3, "(U+FEFF) is not in code page 437"},
      {"control character", head + "a\x01z\n", 3, "control character U+0001"},
      {"bad UTF-8", head + "a\xFFz\n", 3, "not valid UTF-8"},
      {"title too long", ".title " + std::string(98, 't') + "\n.chapter C\nx\n", 1, "98 bytes"},
      {"title too wide", ".title " + std::string(78, 't') + "\n.chapter C\nx\n", 1, "78 cells"},
      {"title ends in #", ".title T#\n.chapter C\nx\n", 1, "ends in \"#\""},
      {"book too large", head + [] {
         std::string s;
         for (int i = 0; i < 900; ++i) s += std::string(70, 'z') + "\n";
         return s;
       }(), 902, "bytes; at most"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompileResult r = compile_book(c.source, "dir/book.src");
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.image.empty());
    std::string prefix = "dir/book.src:" + std::to_string(c.line) + ": ";
    bool found = false;
    for (const std::string& e : r.errors) {
      found |= e.rfind(prefix, 0) == 0 && e.find(c.message_part) != std::string::npos;
    }
    EXPECT_TRUE(found) << r.errors.front();
  }
}

TEST(CompileBook, TheLimitsThemselvesPass) {
  const std::string source = ".title " + std::string(77, 't') + "\n.chapter " + std::string(52, 'n') +
                             "\n" + std::string(77, 'w') + "\n" + std::string(69, ' ') + "12345678\n" +
                             "#2" + std::string(77, 'e') + "#1\n" + "~1E" + std::string(77, 'c') + "\n";
  CompileResult r = compile_book(source, "ok.book");
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.errors.front());
}

TEST(CompileBook, ManyErrorsEachWithItsLine) {
  CompileResult r = compile_book(".title T\n.chapter C\nok\n✓\nfine\n" + std::string(80, 'x') + "\n", "b");
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].rfind("b:4: ", 0), 0u);
  EXPECT_EQ(r.errors[1].rfind("b:6: ", 0), 0u);
}

TEST(CompileBook, SkipsAByteOrderMark) {
  const std::string source = ".title T\n.chapter One\nhello\n";
  CompileResult plain = compile_book(source, "x.book");
  CompileResult marked = compile_book("\xEF\xBB\xBF" + source, "x.book");
  ASSERT_TRUE(marked.ok()) << marked.errors.front();
  EXPECT_EQ(marked.image, plain.image);
  EXPECT_TRUE(marked.warnings.empty());
}

TEST(CompileBook, ExpandsTabsToTheNextStopOfEight) {
  struct Case {
    const char* what;
    std::string line;
    std::string record;
  };
  const std::vector<Case> cases = {
      {"leading tab is an indent of eight", "\tx", "\xE8x"},
      {"two leading tabs", "\t\tx", "\xE0\x40x"},
      {"blanks then a tab", "   \tx", "\xE8x"},
      {"tab then blanks", "\t  x", "\xE0\x3Ax"},
      {"after one cell", "a\tb", "a       b"},
      {"after seven cells", "abcdefg\tb", "abcdefg b"},
      {"after eight cells", "abcdefgh\tb", "abcdefgh        b"},
      {"after nine cells", "abcdefghi\tb", "abcdefghi       b"},
      {"columns of a table", "ab\tcd\tef", "ab      cd      ef"},
      {"markup takes no cells", "#2ab#1\tc", "#2ab#1      c"},
      {"a colour escape takes no cells", "~1Eab\tc", "~1Eab      c"},
      {"a doubled # is one cell", "##\tc", "##       c"},
      {"trailing tab", "ab\t", "ab      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompileResult r = compile_book(".title T\n.chapter One\n" + c.line + "\n", "x.book");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    EXPECT_EQ(records_of(r.image, 0).front(), c.record);
    EXPECT_TRUE(r.warnings.empty());
  }
  // A tab near the end of the row counts towards its 77 cells.
  CompileResult wide = compile_book(".title T\n.chapter One\n" + std::string(75, 'w') + "\tx\n", "x.book");
  ASSERT_FALSE(wide.ok());
  EXPECT_NE(wide.errors.front().find("line of 81 cells"), std::string::npos) << wide.errors.front();
}

TEST(CompileBook, MapsTypographicCharactersToPlainForms) {
  struct Case {
    const char* character;
    const char* plain;
  };
  const std::vector<Case> cases = {
      {"\u00A0", " "},   {"\u2002", " "},   {"\u2003", " "},   {"\u2004", " "},   {"\u2005", " "},
      {"\u2006", " "},   {"\u2007", " "},   {"\u2008", " "},   {"\u2009", " "},   {"\u200A", " "},
      {"\u202F", " "},   {"\u205F", " "},   {"\u2010", "-"},   {"\u2011", "-"},   {"\u2012", "-"},
      {"–", "-"},        {"−", "-"},        {"—", "--"},       {"―", "--"},       {"‘", "'"},
      {"’", "'"},        {"‚", "'"},        {"‛", "'"},        {"′", "'"},        {"“", "\""},
      {"”", "\""},       {"„", "\""},       {"‟", "\""},       {"″", "\""},       {"‹", "<"},
      {"›", ">"},        {"…", "..."},      {"€", "EUR"},      {"©", "(C)"},      {"®", "(R)"},
      {"™", "TM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    CompileResult r = compile_book(".title T\n.chapter One\na" + std::string(c.character) + "b\n", "x.book");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    EXPECT_EQ(records_of(r.image, 0).front(), "a" + std::string(c.plain) + "b");
    EXPECT_EQ(r.warnings, (std::vector<std::string>{
                              "x.book: warning: 1 typographic character replaced by its plain form (on line 3)"}));
  }
}

TEST(CompileBook, TellsOncePerFileHowManyItReplaced) {
  CompileResult r = compile_book(
      ".title Tom’s Book\n.chapter A — B\nplain\n“Yes,” she said…\n\u00A0\u00A0indented\n", "w.book");
  ASSERT_TRUE(r.ok()) << r.errors.front();
  EXPECT_EQ(r.warnings, (std::vector<std::string>{
                            "w.book: warning: 7 typographic characters replaced by plain forms (the first on line 1)"}));
  const auto& v = r.image;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&v[layout::kBookTitle])), "Tom's Book");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&v[get(v, layout::kNameListOffset)])), "A -- B");
  // The no-break blanks become blanks before the indent is counted.
  EXPECT_EQ(records_of(v, 0), (std::vector<std::string>{"plain", "\"Yes,\" she said...", "\xE2indented", "\x1A"}));

  // A source with an error still says it, alongside the error.
  CompileResult bad = compile_book(".title T\n.chapter C\n– ✓\n", "w.book");
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.warnings.size(), 1u);
}

TEST(VisibleCells, CountsWhatTheRowShows) {
  struct Case {
    std::string record;
    size_t cells;
  };
  const std::vector<Case> cases = {{"", 0},         {"abc", 3},       {"#1abc", 3},   {"#Ba#fb", 2},
                                   {"##", 1},       {"#x", 1},        {"#~12", 3},    {"~12x", 1},
                                   {"~G1", 3},      {"~1", 2},        {"\xE5x", 6},   {"\xE0\x3Cx", 13},
                                   {"\xE0\x30", 0}, {"a\tb", 3}};
  for (const Case& c : cases) EXPECT_EQ(visible_cells(c.record), c.cells) << c.record;
}

// --- the executable ---

struct ToolRun {
  int status;
  std::string err;
};

ToolRun run_bookc(const std::string& args, const std::filesystem::path& dir) {
  std::string err_file = (dir / "stderr.txt").string();
  std::string command = std::string(BOOKC_PATH) + " " + args + " 2>" + err_file;
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing_support::read_file(err_file)};
}

TEST(BookcProgram, WritesTheImageOnlyWhenTheSourceIsGood) {
  testing_support::TempDir dir;
  auto good = dir.write("good.book", ".title T\n.chapter C\nhello\n");
  auto bad = dir.write("bad.book", ".title T\n.chapter C\nhello\n.chapter D\n");
  auto image = dir.path() / "OUT.COM";

  ToolRun r = run_bookc(bad.string() + " -o " + image.string(), dir.path());
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.err, bad.string() + ":4: chapter \"D\" has no lines\n");
  EXPECT_FALSE(std::filesystem::exists(image));

  r = run_bookc(good.string() + " -o " + image.string(), dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(image));
  auto size = std::filesystem::file_size(image);

  // A failed run leaves the image of the last good one alone.
  r = run_bookc(bad.string() + " -o " + image.string(), dir.path());
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(std::filesystem::file_size(image), size);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUT.COM.tmp"));

  // Typographic characters: the image is written, the author told once.
  auto typographic = dir.write("typo.book", ".title T\n.chapter C\n“a” – b…\n");
  r = run_bookc(typographic.string() + " -o " + image.string(), dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, typographic.string() + ": warning: 4 typographic characters replaced by plain forms (the first on line 3)\n");

  r = run_bookc(good.string(), dir.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "bookc: --output is required\nTry 'bookc --help' for more information.\n");
  r = run_bookc((dir.path() / "missing.book").string() + " -o " + image.string(), dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace bookc
