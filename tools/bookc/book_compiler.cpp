/*
 * Translates the UTF-8 source of a book into a program image, one line at a time. run cuts the
 * source into lines, and take_line sends dot directives to directive and passes text through
 * encode and make_record into the latest chapter. Errors are collected rather than ending the run,
 * so one pass can report several. finish makes the checks that need the whole source and builds
 * the image only if no error was recorded, and run hands it out on the same condition.
 * visible_cells measures records by the viewer's markup rules, and the width limits and tab stops
 * rest on it.
 */
#include "tools/bookc/book_compiler.h"

#include <cstdio>
#include <optional>

#include "platform/cp437.h"
#include "viewer/book_layout.h"

namespace bookc {

namespace {

namespace layout = viewer::layout;

bool is_hex(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// The characters that make an escape invisible after "#". With any other one, the character itself
// is shown and takes a cell.
bool sets_attribute(uint8_t c) {
  return (c >= '0' && c <= '9') || c == 'B' || c == 'b' || c == 'F' || c == 'f';
}

// Typographic characters that word processors and editors put in, written
// out in plain characters of the code page. An em dash is the typist's double
// hyphen; every wide or narrow blank is a plain one.
struct PlainForm {
  char32_t c;
  std::string_view plain;
};
// No entry may have an empty plain form, because encode takes an empty result to mean that the
// character is not in the table.
constexpr PlainForm kPlainForms[] = {
    // no-break, en, em, third, quarter, sixth, figure, punctuation, thin,
    // hair, narrow no-break and medium mathematical spaces
    {0x00A0, " "}, {0x2002, " "}, {0x2003, " "}, {0x2004, " "}, {0x2005, " "}, {0x2006, " "},
    {0x2007, " "}, {0x2008, " "}, {0x2009, " "}, {0x200A, " "}, {0x202F, " "}, {0x205F, " "},
    // hyphen, non-breaking hyphen, figure dash, en dash, minus; em dash, bar
    {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2013, "-"}, {0x2212, "-"},
    {0x2014, "--"}, {0x2015, "--"},
    // single and double curly quotes, low and reversed ones, primes, angle quotes
    {0x2018, "'"}, {0x2019, "'"}, {0x201A, "'"}, {0x201B, "'"}, {0x2032, "'"},
    {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""}, {0x2033, "\""},
    {0x2039, "<"}, {0x203A, ">"},
    // ellipsis, euro, copyright, registered, trade mark
    {0x2026, "..."}, {0x20AC, "EUR"}, {0x00A9, "(C)"}, {0x00AE, "(R)"}, {0x2122, "TM"},
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kTabStop = 8;

// Pads to at least four digits, so a control character 7 reads U+0007, while longer code points
// keep all their digits.
std::string hex_code(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
  return buf;
}

// Good for one run, which moves the errors and the image out of the object. The source is held as
// a view and must outlive it.
class Compiler {
 public:
  Compiler(std::string_view source, const std::string& file) : source_(source), file_(file) {}

  CompileResult run() {
    size_t line_no = 0;
    size_t pos = source_.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (pos < source_.size()) {
      size_t end = source_.find('\n', pos);
      if (end == std::string_view::npos) end = source_.size();
      std::string_view line = source_.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_no;
      take_line(line, line_no);
      // Steps over the newline. A source that ends in a newline gets no extra empty line, and a
      // last line without one is still taken.
      pos = end + 1;
    }
    finish(line_no == 0 ? 1 : line_no);
    CompileResult result;
    if (replaced_ > 0) {
      result.warnings.push_back(
          file_ + ": warning: " +
          (replaced_ == 1 ? "1 typographic character replaced by its plain form (on line "
                          : std::to_string(replaced_) +
                                " typographic characters replaced by plain forms (the first on line ") +
          std::to_string(first_replaced_line_) + ")");
    }
    result.errors = std::move(errors_);
    // The image leaves only when there are no errors; the warning above is given in either case.
    if (result.errors.empty()) result.image = std::move(image_);
    return result;
  }

 private:
  void error(size_t line, const std::string& message) {
    errors_.push_back(file_ + ":" + std::to_string(line) + ": " + message);
  }

  // Code page 437 bytes of a piece of source text, its tabs expanded;
  // nothing after an error.
  std::optional<std::string> encode(std::string_view text, size_t line) {
    std::vector<char32_t> chars;
    size_t bad = 0;
    if (!platform::decode_utf8(text, chars, &bad)) {
      error(line, "not valid UTF-8 (byte " + std::to_string(bad + 1) + " of the line)");
      return std::nullopt;
    }
    std::string out;
    for (char32_t c : chars) {
      // Tabs must be handled before the control character check, which would refuse them.
      if (c == '\t') {
        expand_tab(out);
        continue;
      }
      // Plain forms come before the code page lookup, so a no-break space becomes an ordinary
      // blank although code page 437 has a byte for it.
      if (std::string_view plain = plain_form(c); !plain.empty()) {
        out += plain;
        if (replaced_++ == 0) first_replaced_line_ = line;
        continue;
      }
      if (c < 0x20 || c == 0x7F) {
        error(line, "control character " + hex_code(c) + " in the text");
        return std::nullopt;
      }
      std::optional<uint8_t> b = platform::unicode_to_cp437(c);
      if (!b) {
        std::string shown;
        platform::append_utf8(shown, c);
        error(line, "character " + shown + " (" + hex_code(c) + ") is not in code page 437");
        return std::nullopt;
      }
      // The viewer would read such a byte as an indent: ß, for one, is E1h and would show as a
      // single blank.
      if (*b >= layout::kIndentCount && *b <= layout::kIndentLast) {
        std::string shown;
        platform::append_utf8(shown, c);
        error(line, "character " + shown + " (" + hex_code(c) +
                        ") cannot be used: its code page 437 byte is an indent code");
        return std::nullopt;
      }
      out.push_back(char(*b));
    }
    return out;
  }

  // A tab is never meant as the glyph of byte 09h: it moves on to the next
  // tab stop of the row as the reader sees it, where markup takes no cells.
  static void expand_tab(std::string& out) {
    // The stop is beyond the cells already taken, so a tab adds at least one blank. "#2ab" has two
    // visible cells and gets six blanks; text of exactly 8 cells goes on to 16.
    size_t stop = (visible_cells(out) / kTabStop + 1) * kTabStop;
    do out.push_back(' ');
    while (visible_cells(out) < stop);
  }

  // One leading dot marks a directive and two stand for a text line that begins with a dot. Before
  // the first chapter, lines of blanks alone are passed over.
  void take_line(std::string_view line, size_t n) {
    if (line.starts_with(".") && !line.starts_with("..")) {
      directive(line, n);
      return;
    }
    if (chapters_.empty()) {
      if (line.find_first_not_of(' ') != std::string_view::npos) {
        error(n, "text before the first .chapter line");
      }
      return;
    }
    if (line.starts_with("..")) line.remove_prefix(1);
    auto text = encode(line, n);
    if (!text) return;
    std::optional<std::string> record = make_record(*text, n);
    if (record) chapters_.back().records.push_back(std::move(*record));
    // Set even when make_record refused the line, so the chapter is not also reported as having no
    // lines.
    chapter_has_lines_.back() = true;
  }

  static std::string_view argument(std::string_view line, size_t word) {
    std::string_view rest = line.substr(word);
    size_t start = rest.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view{} : rest.substr(start);
  }

  void directive(std::string_view line, size_t n) {
    // The word must end at a blank or at the end of the line, so ".titles" is not taken for
    // ".title".
    auto is = [&](std::string_view word) {
      return line.starts_with(word) && (line.size() == word.size() || line[word.size()] == ' ');
    };
    if (is(".title")) {
      if (title_line_) {
        error(n, "a second .title line (the first is on line " + std::to_string(title_line_) + ")");
        return;
      }
      // Recorded before the title is checked, so a refused title does not also bring the error
      // about a missing one.
      title_line_ = n;
      if (!chapters_.empty()) error(n, ".title must come before the first .chapter");
      auto text = encode(argument(line, 6), n);
      if (text) set_title(*text, n);
      return;
    }
    if (is(".chapter")) {
      // Must come before the new entry is added, since it looks at the last chapter in the lists.
      close_chapter();
      chapters_.push_back({});
      chapter_lines_.push_back(n);
      chapter_has_lines_.push_back(false);
      auto name = encode(argument(line, 8), n);
      if (!name) return;
      if (name->empty()) error(n, "a chapter needs a name");
      // One byte a character, counted after the plain forms and the tabs.
      if (name->size() > kMaxNameCharacters) {
        error(n, "chapter name of " + std::to_string(name->size()) + " characters; at most " +
                     std::to_string(kMaxNameCharacters) + " fit");
      }
      // Stored even if it is too long, so that later messages can name the chapter.
      chapters_.back().name = *name;
      return;
    }
    error(n, "unknown directive \"" + std::string(line.substr(0, line.find(' '))) +
                 "\" (a text line that begins with \".\" is written with the dot doubled)");
  }

  void set_title(const std::string& title, size_t n) {
    if (title.size() > kMaxTitleBytes) {
      error(n, "title of " + std::to_string(title.size()) + " bytes; at most " +
                   std::to_string(kMaxTitleBytes) + " fit");
      return;
    }
    if (!title.empty() && title.back() == '#') {
      error(n, "the title ends in \"#\", which starts an escape");
      return;
    }
    // The title shows in the top edge, between the corners.
    size_t cells = visible_cells(title);
    // A separate limit from the byte count: escapes take bytes but no cells, so a title can pass
    // one check and fail the other.
    if (cells > kMaxVisibleCells) {
      error(n, "title of " + std::to_string(cells) + " cells; at most " +
                   std::to_string(kMaxVisibleCells) + " fit in the top edge");
      return;
    }
    book_.title = title;
  }

  // Packs leading blanks into an indent code: three become E3h, and twelve become E0h followed by
  // 3Ch, which is 30h plus 12.
  std::optional<std::string> make_record(const std::string& text, size_t n) {
    size_t blanks = text.find_first_not_of(' ');
    if (blanks == std::string::npos) return std::string{};  // a blank line shows as an empty one
    std::string record;
    if (blanks >= 1 && blanks <= 8) {
      record.push_back(char(layout::kIndentCount + blanks));
    } else if (blanks > 8) {
      // The count byte must not exceed FFh; a larger sum would wrap when stored and give a wrong
      // indent.
      if (blanks > 0xFF - layout::kIndentCountBase) {
        error(n, "indent of " + std::to_string(blanks) + " blanks is too wide for the row");
        return std::nullopt;
      }
      record.push_back(char(layout::kIndentCount));
      record.push_back(char(layout::kIndentCountBase + blanks));
    }
    record += text.substr(blanks);
    // The record is not empty here, as blank lines returned earlier. Only the last byte is looked
    // at, so a line ending in "##" is refused too.
    if (record.back() == '#') {
      error(n, "the line ends in \"#\", which starts an escape (write \"##\" for a \"#\" and do not end the line with it)");
      return std::nullopt;
    }
    size_t cells = visible_cells(record);
    if (cells > kMaxVisibleCells) {
      error(n, "line of " + std::to_string(cells) + " cells; at most " +
                   std::to_string(kMaxVisibleCells) + " fit in a text row");
      return std::nullopt;
    }
    return record;
  }

  // The error points at the .chapter line. With no chapter open yet it does nothing, so the first
  // .chapter can call it as well.
  void close_chapter() {
    if (chapters_.empty() || chapter_has_lines_.back()) return;
    error(chapter_lines_.back(), "chapter \"" + source_name(chapters_.size() - 1) + "\" has no lines");
  }

  std::string source_name(size_t chapter) const { return platform::cp437_to_utf8(chapters_[chapter].name); }

  void finish(size_t last_line) {
    if (!title_line_) error(1, "the book has no .title line");
    if (chapters_.empty()) {
      error(last_line, "the book has no chapters");
      return;
    }
    // The last chapter has no following directive to close it, so it is checked here, before the
    // errors are looked at.
    close_chapter();
    if (!errors_.empty()) return;
    book_.chapters = std::move(chapters_);
    image_ = viewer::build_book_image(book_);
    // The size is known only once the image is built; an error at this point makes run withhold
    // it.
    if (image_.size() > layout::kMaxImageSize) {
      error(last_line, "the book image would be " + std::to_string(image_.size()) +
                           " bytes; at most " + std::to_string(layout::kMaxImageSize) +
                           " fit in the program's segment below its stack");
    }
  }

  std::string_view source_;
  std::string file_;
  std::vector<std::string> errors_;
  size_t replaced_ = 0;
  size_t first_replaced_line_ = 0;
  // 0 means that no title line has been met, as lines count from 1.
  size_t title_line_ = 0;
  viewer::BookData book_;
  std::vector<viewer::ChapterData> chapters_;
  // Grows together with chapters_ and chapter_has_lines_, so one index serves all three.
  std::vector<size_t> chapter_lines_;
  std::vector<bool> chapter_has_lines_;
  std::vector<uint8_t> image_;
};

}  // namespace

// For example "#2Hi~1Ex" counts 3: the two escapes take no cells.
size_t visible_cells(std::string_view r) {
  size_t cells = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    uint8_t b = uint8_t(r[i]);
    if (b >= layout::kIndentFirst && b <= layout::kIndentLast) {
      cells += b - layout::kIndentCount;
    } else if (b == layout::kIndentCount) {
      // The subtraction is cut to 8 bits, so a count byte below the base wraps to a large number.
      // A count byte missing at the end adds nothing.
      if (i + 1 < r.size()) cells += uint8_t(uint8_t(r[++i]) - layout::kIndentCountBase);
    } else if (b == layout::kAttributeEscape) {
      if (i + 1 >= r.size()) break;
      // The byte after "#" is consumed either way, so "##" counts one cell and cannot start a
      // second escape.
      if (!sets_attribute(uint8_t(r[++i]))) ++cells;
    } else if (b == layout::kColourEscape && i + 2 < r.size() && is_hex(uint8_t(r[i + 1])) &&
               is_hex(uint8_t(r[i + 2]))) {
      // Both digits must be hexadecimal; otherwise the "~" and what follows count as ordinary
      // text.
      i += 2;
    } else {
      ++cells;
    }
  }
  return cells;
}

std::string_view plain_form(char32_t c) {
  for (const PlainForm& f : kPlainForms) {
    if (f.c == c) return f.plain;
  }
  return {};
}

// A new Compiler for each call, so no state passes from one book to the next.
CompileResult compile_book(std::string_view source, const std::string& file_name) {
  return Compiler(source, file_name).run();
}

}  // namespace bookc
