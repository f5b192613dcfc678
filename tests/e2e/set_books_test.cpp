// The books of the set as the build compiles them: each program file keeps
// the limits the set's books keep, opens at its index, shows every chapter
// down to its end, prints, and leaves the screen as it found it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "print/print_fixture.h"
#include "support/read_file.h"
#include "tools/bookc/book_compiler.h"
#include "viewer/book_fixture.h"
#include "viewer/book_layout.h"

#ifndef BOOKS_DIR
#error "BOOKS_DIR names the directory of the compiled books"
#endif

namespace {

namespace layout = viewer::layout;
using viewer_testing::BookRun;

// The forty volumes and the catalog that every disk menu offers.
std::vector<std::string> set_books() {
  std::vector<std::string> names;
  for (int n = 1; n <= 40; ++n) names.push_back((n < 10 ? "VOL0" : "VOL") + std::to_string(n));
  names.push_back("CATALOG");
  return names;
}

std::vector<uint8_t> read_image(const std::string& name) {
  std::string bytes = testing_support::read_file(std::string(BOOKS_DIR) + "/" + name + ".COM");
  return {bytes.begin(), bytes.end()};
}

// A book program file read back: title, names and each chapter's records.
struct Chapter {
  std::string name;
  std::vector<std::string> records;  // code page 437 bytes, with their codes
  size_t bytes = 0;                  // every record and its 00
};
struct Book {
  std::string title;
  std::vector<Chapter> chapters;
  size_t image_size = 0;
  uint16_t scan_limit = 0;
};

uint16_t word(const std::vector<uint8_t>& image, size_t at) {
  return uint16_t(image.at(at) | (image.at(at + 1) << 8));
}

std::string string_at(const std::vector<uint8_t>& image, size_t& at) {
  std::string s;
  while (image.at(at) != 0) s.push_back(char(image[at++]));
  ++at;
  return s;
}

Book read_book(const std::vector<uint8_t>& image) {
  Book book;
  book.image_size = image.size();
  book.scan_limit = viewer_testing::get(image, layout::kScanLimit);
  size_t at = layout::kBookTitle;
  book.title = string_at(image, at);
  uint16_t count = viewer_testing::get(image, layout::kChapterCount);
  size_t names = viewer_testing::get(image, layout::kNameListOffset);
  const uint16_t text_base = viewer_testing::get(image, layout::kTextBase);
  const uint16_t directory = viewer_testing::get(image, layout::kDirectoryOffset);
  for (uint16_t i = 0; i < count; ++i) {
    Chapter c;
    c.name = string_at(image, names);
    size_t record = text_base + word(image, directory + 4u * i);
    uint16_t lines = word(image, directory + 4u * i + 2);
    size_t start = record;
    for (uint16_t l = 0; l < lines; ++l) c.records.push_back(string_at(image, record));
    c.bytes = record - start;
    book.chapters.push_back(std::move(c));
  }
  return book;
}

// A record as the screen shows its characters: indent codes as blanks,
// attribute escapes dropped, "##" as one "#".
std::string plain(const std::string& record) {
  std::string out;
  for (size_t i = 0; i < record.size(); ++i) {
    uint8_t b = uint8_t(record[i]);
    if (b >= layout::kIndentFirst && b <= layout::kIndentLast) {
      out.append(b - layout::kIndentCount, ' ');
    } else if (b == layout::kIndentCount && i + 1 < record.size()) {
      out.append(uint8_t(record[++i]) - layout::kIndentCountBase, ' ');
    } else if (b == '#' && i + 1 < record.size()) {
      char next = record[++i];
      if (!std::isdigit(uint8_t(next)) && std::toupper(uint8_t(next)) != 'B' &&
          std::toupper(uint8_t(next)) != 'F') {
        out.push_back(next);
      }
    } else {
      out.push_back(char(b));
    }
  }
  return out;
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string{} : s.substr(first);
}

TEST(SetBooks, EveryProgramKeepsTheLimitsOfTheSet) {
  std::set<std::string> titles;
  size_t volume_lines = 0;
  for (const std::string& name : set_books()) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> image = read_image(name);
    ASSERT_FALSE(image.empty()) << "no program file";
    Book book = read_book(image);
    EXPECT_LE(book.title.size(), 26u);
    EXPECT_FALSE(book.title.empty());
    EXPECT_TRUE(titles.insert(book.title).second) << "a second book titled " << book.title;
    ASSERT_GE(book.chapters.size(), 1u);
    EXPECT_LE(book.chapters.size(), 10u);
    size_t largest = 0;
    for (const Chapter& c : book.chapters) {
      SCOPED_TRACE(c.name);
      EXPECT_GE(c.name.size(), 4u);
      EXPECT_LE(c.name.size(), 52u);
      EXPECT_EQ(c.name.find_first_of("#~"), std::string::npos) << "codes in a chapter name";
      EXPECT_GE(c.records.size(), 42u);
      EXPECT_LE(c.records.size(), 366u);
      EXPECT_LT(c.bytes, 14017u);
      largest = std::max(largest, c.bytes);
      for (const std::string& r : c.records) EXPECT_LE(bookc::visible_cells(r), 77u) << plain(r);
      if (name != "CATALOG") volume_lines += c.records.size();
    }
    EXPECT_EQ(book.scan_limit, largest);
    EXPECT_EQ(book.chapters.back().records.back(), "\x1A");
    // The stack starts at FFFEh of the segment and the image at 100h.
    EXPECT_LE(book.image_size, 62965u);
  }
  EXPECT_GE(volume_lines, 8000u);
}

// No paragraph of prose stands twice in the set, and no stand-in text is left.
TEST(SetBooks, TheTextsAreTheirOwn) {
  std::map<std::string, std::string> seen;  // paragraph -> where
  const std::vector<std::string> stand_ins = {"lorem ipsum", "todo", "tbd", "placeholder", "xxx",
                                              "insert text"};
  for (const std::string& name : set_books()) {
    Book book = read_book(read_image(name));
    for (size_t ci = 0; ci < book.chapters.size(); ++ci) {
      std::string paragraph;
      auto finish = [&] {
        // Short paragraphs (a heading, a line of a table) may well recur.
        if (paragraph.size() >= 120) {
          std::string where = name + " chapter " + std::to_string(ci + 1);
          auto [it, fresh] = seen.emplace(paragraph, where);
          EXPECT_TRUE(fresh) << "the same paragraph in " << it->second << " and " << where << ":\n"
                             << paragraph;
        }
        paragraph.clear();
      };
      for (const std::string& r : book.chapters[ci].records) {
        std::string text = trimmed(plain(r));
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        for (const std::string& s : stand_ins) {
          EXPECT_EQ(lower.find(s), std::string::npos) << name << ": " << text;
        }
        if (text.empty()) {
          finish();
        } else {
          paragraph += (paragraph.empty() ? "" : " ") + text;
        }
      }
      finish();
    }
  }
}

// Rows of prose are filled: in a paragraph, no row but its last leaves room
// for the first word of the row after it, counted in the cells the reader
// sees. Indented rows (verse, listings, examples), rows of tables and
// columns set with runs of blanks are laid out by hand and not paragraphs;
// a list item's paragraph goes on in rows indented under its text.
struct ProseRow {
  size_t number;  // in the chapter, from 1
  std::string text;
};

// The end mark after a book's last row is a row of its own, no prose.
bool laid_out_by_hand(const std::string& row) {
  const bool drawn = std::any_of(row.begin(), row.end(), [](char c) {
    uint8_t b = uint8_t(c);
    return (b >= 0xB0 && b <= 0xDF) || b == 0xFE;  // line drawing, shades, blocks
  });
  const bool mark = std::any_of(row.begin(), row.end(), [](char c) { return uint8_t(c) < 0x20; });
  return drawn || mark || trimmed(row).find("  ") != std::string::npos;
}

// The width of a list item's marker and its blank: "- ", "3. ", "b) ", "(c) ".
size_t item_marker(const std::string& row) {
  size_t i = 0;
  if (row.starts_with("- ") || row.starts_with("* ")) {
    i = 1;
  } else if (row.starts_with("(") && row.size() > 3 && row[2] == ')') {
    i = 3;
  } else {
    while (i < row.size() && i < 2 && std::isdigit(uint8_t(row[i]))) ++i;
    if (i == 0 && !row.empty() && std::islower(uint8_t(row[0])) && row.size() > 1 &&
        (row[1] == '.' || row[1] == ')'))
      i = 1;
    if (i == 0 || i >= row.size() || (row[i] != '.' && row[i] != ')')) return 0;
    ++i;
  }
  size_t text = row.find_first_not_of(' ', i);
  return text > i && text != std::string::npos ? text : 0;
}

std::vector<std::vector<ProseRow>> prose_paragraphs(const Chapter& chapter) {
  std::vector<std::vector<ProseRow>> paragraphs;
  std::vector<ProseRow> current;
  size_t hang = 0;
  auto finish = [&] {
    if (current.size() > 1) paragraphs.push_back(current);
    current.clear();
  };
  for (size_t i = 0; i < chapter.records.size(); ++i) {
    std::string row = plain(chapter.records[i]);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    const size_t indent = std::min(row.find_first_not_of(' '), row.size());
    if (row.empty() || laid_out_by_hand(row)) {
      finish();
      continue;
    }
    const bool goes_on = !current.empty() && indent == hang && (hang > 0 || item_marker(row) == 0);
    if (!goes_on) {
      finish();
      if (indent > 0) continue;
      hang = item_marker(row);
    }
    current.push_back({i + 1, row});
  }
  finish();
  return paragraphs;
}

TEST(SetBooks, ParagraphsAreFilledByTheCellsTheyShow) {
  for (const std::string& name : set_books()) {
    Book book = read_book(read_image(name));
    for (size_t ci = 0; ci < book.chapters.size(); ++ci) {
      for (const std::vector<ProseRow>& paragraph : prose_paragraphs(book.chapters[ci])) {
        size_t width = 0;
        for (const ProseRow& r : paragraph) width = std::max(width, r.text.size());
        for (size_t k = 0; k + 1 < paragraph.size(); ++k) {
          std::string next = trimmed(paragraph[k + 1].text);
          size_t word = next.substr(0, next.find(' ')).size();
          EXPECT_GT(paragraph[k].text.size() + 1 + word, width)
              << name << " chapter " << ci + 1 << " line " << paragraph[k].number
              << ": a row of " << paragraph[k].text.size() << " cells in a paragraph of " << width
              << " leaves room for \"" << next.substr(0, word) << "\":\n"
              << paragraph[k].text;
        }
      }
    }
  }
}

class SetBookWalk : public testing::TestWithParam<std::string> {};

// Opened with 0, the book shows its index with the title and every chapter.
TEST_P(SetBookWalk, TheIndexNamesEveryChapter) {
  std::vector<uint8_t> image = read_image(GetParam());
  Book book = read_book(image);
  BookRun run(image, "", {" 0"});
  ASSERT_FALSE(run.ended);
  std::string screen = run.screen();
  EXPECT_NE(run.row(0).find(platform::cp437_to_utf8(book.title)), std::string::npos) << run.row(0);
  for (size_t i = 0; i < book.chapters.size(); ++i) {
    std::string entry = platform::cp437_to_utf8(std::to_string(i + 1) + " " + book.chapters[i].name);
    EXPECT_NE(screen.find(entry), std::string::npos)
        << book.chapters[i].name << "\n" << run.screen();
  }
}

// ENTER opens each chapter from the index and End shows its last page,
// with its last line at the foot of the frame.
TEST_P(SetBookWalk, EveryChapterOpensAndGoesToItsEnd) {
  std::vector<uint8_t> image = read_image(GetParam());
  Book book = read_book(image);
  for (size_t i = 0; i < book.chapters.size(); ++i) {
    SCOPED_TRACE("chapter " + std::to_string(i + 1));
    std::string keys;
    for (size_t d = 0; d < i; ++d) keys += "Down ";
    BookRun run(image, keys + "Enter End", {" 0"});
    ASSERT_FALSE(run.ended);
    size_t lines = book.chapters[i].records.size();
    std::string status = "Chapter " + std::to_string(i + 1) + " Line " + std::to_string(lines - 21);
    EXPECT_NE(run.row(0).find(status), std::string::npos) << run.row(0);
    std::string last = trimmed(plain(book.chapters[i].records.back()));
    EXPECT_NE(run.row(23).find(platform::cp437_to_utf8(last)), std::string::npos) << run.row(23);
  }
}

// A walk through every chapter, then Esc: the book ends and the screen is
// the one it found.
TEST_P(SetBookWalk, LeavingPutsTheScreenBack) {
  std::vector<uint8_t> image = read_image(GetParam());
  Book book = read_book(image);
  std::string keys;
  for (size_t i = 0; i < book.chapters.size(); ++i) keys += "Enter End PgUp Enter Down ";
  std::string before_text, before_attrs;
  BookRun run(image, keys + "Esc", {" 0"}, [&](platform::Machine& m) {
    before_text = host::screen_text(m);
    before_attrs = host::screen_attributes(m);
  });
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.screen(), before_text);
  EXPECT_EQ(run.attributes(), before_attrs);
}

INSTANTIATE_TEST_SUITE_P(Set, SetBookWalk, testing::ValuesIn(set_books()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

// The whole of a book on paper: each chapter under its heading, a form feed
// after every 60 lines and after each chapter, no page longer than that.
TEST(SetBooks, AWholeBookPrintsWithItsHeadingsAndPageBreaks) {
  const std::string name = "VOL38";
  std::vector<uint8_t> image = read_image(name);
  Book book = read_book(image);
  print_testing::RecordingSink* sink = nullptr;
  // P opens the print window, C chooses all chapters, ENTER prints.
  BookRun run(image, "P C Enter", {" 0"}, [&](platform::Machine& m) {
    sink = &m.ports().port(platform::PortId::lpt1).attach_new<print_testing::RecordingSink>();
  });
  ASSERT_NE(sink, nullptr);
  const std::string& paper = sink->bytes;
  size_t at = 0;
  for (size_t i = 0; i < book.chapters.size(); ++i) {
    std::string heading =
        print_testing::chapter_header(" ", book.title, int(i + 1));
    size_t found = paper.find(heading, at);
    ASSERT_NE(found, std::string::npos) << "no heading of chapter " << i + 1;
    at = found + heading.size();
    // The chapter's first line follows its heading, after the margin.
    std::string first = " " + plain(book.chapters[i].records[0]) + "\r\n";
    EXPECT_EQ(paper.substr(at, first.size()), first);
  }
  size_t pages = 0, lines_on_page = 0;
  for (char c : paper) {
    if (c == '\n') ++lines_on_page;
    if (c == '\f') {
      ++pages;
      EXPECT_LE(lines_on_page, 60u);
      lines_on_page = 0;
    }
  }
  EXPECT_EQ(lines_on_page, 0u) << "the print-out ends with a form feed";
  // The heading's four lines count, and the chapter's last page ends with
  // the form feed that ends the chapter.
  size_t expected_pages = 0;
  for (const Chapter& c : book.chapters) {
    size_t counted = c.records.size() + 4;
    ASSERT_NE(counted % 60, 0u) << "choose a book whose chapters do not end on a page break";
    expected_pages += counted / 60 + 1;
  }
  EXPECT_EQ(pages, expected_pages);
}

}  // namespace
