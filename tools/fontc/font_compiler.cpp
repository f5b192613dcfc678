#include "tools/fontc/font_compiler.h"

#include "cli/tool_io.h"
#include "interp/core/big_font.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace fontc {

namespace {

namespace F = interp::big_font;

// Code page 437 from B0h to DFh, the characters a glyph cell may draw.
constexpr const char* kGraphics[48] = {
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
};

struct Cells {
  std::vector<uint8_t> bytes;
  std::string error;
};

Cells parse_cells(std::string_view text) {
  Cells c;
  size_t i = 0;
  while (i < text.size()) {
    char ch = text[i];
    if (ch == ' ') { c.bytes.push_back(F::kFiller); ++i; continue; }
    if (ch == 'u') { c.bytes.push_back(F::kShadowUpper); ++i; continue; }
    if (ch == 'D') { c.bytes.push_back(F::kLetterUnderShadow); ++i; continue; }
    if (ch == 'd') { c.bytes.push_back(F::kShadowLower); ++i; continue; }
    if (ch == 'U') { c.bytes.push_back(F::kLetterOverShadow); ++i; continue; }
    if (ch == 'S') { c.bytes.push_back(F::kShadowWhole); ++i; continue; }
    bool found = false;
    for (int k = 0; k < 48; ++k) {
      std::string_view g = kGraphics[k];
      if (text.substr(i, g.size()) == g) {
        if (k + F::kFirstDrawnCell == F::kTabCell) {
          c.error = "\"├\" cannot be a glyph cell: its code draws character 09h";
          return c;
        }
        c.bytes.push_back(uint8_t(F::kFirstDrawnCell + k));
        i += g.size();
        found = true;
        break;
      }
    }
    if (!found) {
      size_t n = 1;
      while (i + n < text.size() && (uint8_t(text[i + n]) & 0xC0) == 0x80) ++n;
      c.error = "\"" + std::string(text.substr(i, n)) + "\" is not a glyph cell";
      return c;
    }
  }
  return c;
}

std::optional<int> number_after(std::string_view line, std::string_view word) {
  if (line.substr(0, word.size()) != word) return std::nullopt;
  std::string_view rest = line.substr(word.size());
  if (rest.empty() || rest[0] != ' ') return std::nullopt;
  rest.remove_prefix(1);
  if (rest.empty() || rest.size() > 2) return std::nullopt;
  int v = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The byte of "WORD HH", two hex digits.
std::optional<uint8_t> hex_byte_after(std::string_view line, std::string_view word) {
  if (line.size() != word.size() + 3 || line.substr(0, word.size()) != word || line[word.size()] != ' ') {
    return std::nullopt;
  }
  int v = 0;
  for (char c : line.substr(word.size() + 1)) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + d;
  }
  return uint8_t(v);
}

// The cell of a shadowed glyph from what its two halves show.
enum Half : uint8_t { kBlank, kLetter, kShadow };
uint8_t shadow_cell(Half top, Half bottom) {
  static constexpr uint8_t kCells[3][3] = {
      {F::kFiller, F::kLowerHalf, F::kShadowLower},            // blank over blank / letter / shadow
      {F::kUpperHalf, F::kFullBlock, F::kLetterOverShadow},    // letter over ...
      {F::kShadowUpper, F::kLetterUnderShadow, F::kShadowWhole},  // shadow over ...
  };
  return kCells[top][bottom];
}

struct GlyphSource {
  uint8_t key = 0;
  int line = 0;
  int skips = 0;
  std::vector<std::vector<uint8_t>> rows;  // cells as drawn, FFh for blanks
  std::vector<int> row_lines;
};

// The state of one compilation, line by line.
class FontCompiler {
 public:
  explicit FontCompiler(const std::string& file_name) : file_name_(file_name) {}

  FontResult compile(std::string_view source) {
    size_t pos = 0;
    while (pos < source.size()) {
      size_t nl = source.find('\n', pos);
      if (nl == std::string_view::npos) nl = source.size();
      std::string_view line = source.substr(pos, nl - pos);
      pos = nl + 1;
      ++line_no_;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      take_line(line);
    }
    return finish();
  }

 private:
  void error(int line, const std::string& message) {
    r_.errors.push_back(file_name_ + ":" + std::to_string(line) + ": " + message);
  }

  void take_line(std::string_view line) {
    if (!line.empty() && line[0] == '#') return;
    if (end_byte_) {
      if (line.find_first_not_of(' ') != std::string_view::npos) {
        error(line_no_, "the end byte closes the font: only comments can follow it");
      }
      return;
    }
    if (!line.empty() && line[0] == '|') {
      take_row(line.substr(1));
      return;
    }
    std::string_view trimmed = line;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    if (trimmed.empty()) return;
    if (trimmed.substr(0, 6) == "glyph ") {
      start_glyph(trimmed.substr(6));
      return;
    }
    end_glyph();
    take_setting(trimmed);
  }

  void take_row(std::string_view body) {
    if (!glyph_) {
      error(line_no_, "a row outside a glyph");
      return;
    }
    while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
    if (body.empty()) {
      if (!glyph_->rows.empty()) error(line_no_, "an empty row can only come before the glyph's first drawn row");
      else ++glyph_->skips;
      return;
    }
    Cells cells = parse_cells(body);
    if (!cells.error.empty()) {
      error(line_no_, cells.error);
      return;
    }
    glyph_->rows.push_back(cells.bytes);
    glyph_->row_lines.push_back(line_no_);
  }

  void start_glyph(std::string_view key) {
    end_glyph();
    if (r_.height == 0) error(line_no_, "\"font N\" and \"height H\" come before the first glyph");
    if (key.size() != 1 || uint8_t(key[0]) < '!' || uint8_t(key[0]) > F::kLastKey) {
      error(line_no_, "a glyph's key is one character from \"!\" to \"z\"");
      return;
    }
    uint8_t k = uint8_t(key[0]);
    if (!keys_.insert(k).second) {
      error(line_no_, std::string("a second glyph for \"") + char(k) + "\"");
      return;
    }
    glyph_ = GlyphSource{};
    glyph_->key = k;
    glyph_->line = line_no_;
  }

  // "shadow", "end HH", "font N", "height H".
  void take_setting(std::string_view trimmed) {
    if (trimmed == "shadow") {
      if (!keys_.empty()) error(line_no_, "\"shadow\" comes before the first glyph");
      shadow_ = true;
      return;
    }
    if (trimmed == "end" || trimmed.substr(0, 4) == "end ") {
      std::optional<uint8_t> b = hex_byte_after(trimmed, "end");
      if (!b || *b > F::kLastKey) {
        error(line_no_, "an end byte is two hex digits from 00 to 7A");
        return;
      }
      end_byte_ = *b;
      return;
    }
    if (auto n = number_after(trimmed, "font")) {
      if (*n < 1 || *n > 5) error(line_no_, "a font number is 1 to 5");
      else r_.number = *n;
      return;
    }
    if (auto h = number_after(trimmed, "height")) {
      if (*h < 1 || *h > 7) error(line_no_, "a font is 1 to 7 rows high");
      else r_.height = *h;
      return;
    }
    error(line_no_, "expected \"font N\", \"height H\", \"shadow\", \"glyph C\", a row \"|...\" or \"end HH\"");
  }

  // Writes the glyph being read, if any, as a record.
  void end_glyph() {
    if (!glyph_) return;
    GlyphSource g = std::move(*glyph_);
    glyph_.reset();
    if (shadow_ && !g.rows.empty() && !add_shadow(g)) return;
    int rows = g.skips + int(g.rows.size());
    if (rows > r_.height) {
      error(g.line, "the glyph is " + std::to_string(rows) + " rows high, the font only " + std::to_string(r_.height));
      return;
    }
    records_.push_back(g.key);
    records_.insert(records_.end(), size_t(g.skips), F::kRowSkip);
    for (size_t i = 0; i < g.rows.size(); ++i) {
      std::vector<uint8_t> row = g.rows[i];
      if (row.back() > F::kLastRowEnd) {
        error(i < g.row_lines.size() ? g.row_lines[i] : g.line, "a row must end in a character from B0h to E4h");
        return;
      }
      row.back() = uint8_t(row.back() - F::kRowEndOffset);
      records_.insert(records_.end(), row.begin(), row.end());
    }
  }

  // Adds the shadow to a glyph drawn in half blocks.
  bool add_shadow(GlyphSource& g) {
    for (size_t i = 0; i < g.rows.size(); ++i) {
      for (uint8_t c : g.rows[i]) {
        if (c != F::kFullBlock && c != F::kUpperHalf && c != F::kLowerHalf && c != F::kFiller) {
          error(g.row_lines[i], "a shadowed font draws its glyphs with \"█\", \"▀\", \"▄\" and blanks");
          return false;
        }
      }
    }
    std::vector<std::vector<uint8_t>> cells = shadowed_rows(g.rows);
    for (size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].empty()) {
        error(g.row_lines[std::min(i, g.row_lines.size() - 1)], "a glyph row that draws nothing inside the glyph");
        return false;
      }
    }
    g.rows = cells;
    return true;
  }

  // The rows of a glyph with its shadow one column right and half a row down.
  static std::vector<std::vector<uint8_t>> shadowed_rows(const std::vector<std::vector<uint8_t>>& rows) {
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    size_t halves = 2 * rows.size();
    auto letter = [&](long y, long x) -> bool {
      if (y < 0 || x < 0 || size_t(y) >= halves) return false;
      const auto& row = rows[size_t(y / 2)];
      if (size_t(x) >= row.size()) return false;
      uint8_t c = row[size_t(x)];
      return c == F::kFullBlock || (c == F::kUpperHalf && y % 2 == 0) || (c == F::kLowerHalf && y % 2 == 1);
    };
    std::vector<std::vector<uint8_t>> cells;
    for (size_t r0 = 0; r0 <= rows.size(); ++r0) {
      std::vector<uint8_t> row;
      for (size_t x = 0; x <= width; ++x) {
        auto half = [&](long y) {
          if (letter(y, long(x))) return kLetter;
          if (letter(y - 1, long(x) - 1)) return kShadow;
          return kBlank;
        };
        row.push_back(shadow_cell(half(long(2 * r0)), half(long(2 * r0 + 1))));
      }
      while (!row.empty() && row.back() == F::kFiller) row.pop_back();
      cells.push_back(row);
    }
    if (cells.back().empty()) cells.pop_back();
    return cells;
  }

  FontResult finish() {
    end_glyph();
    if (r_.number == 0 && r_.errors.empty()) error(line_no_, "the font has no \"font N\" line");
    if (keys_.empty() && r_.errors.empty()) error(line_no_, "the font has no glyphs");
    if (end_byte_) records_.push_back(*end_byte_);
    if (records_.size() + F::kLengthBytes > 0xFFFF) error(line_no_, "the font is too large");
    if (!r_.errors.empty()) return r_;
    size_t length = records_.size() + F::kLengthBytes;
    r_.block.push_back(uint8_t(length));
    r_.block.push_back(uint8_t(length >> 8));
    r_.block.insert(r_.block.end(), records_.begin(), records_.end());
    return r_;
  }

  const std::string& file_name_;
  FontResult r_;
  std::vector<uint8_t> records_;
  std::set<uint8_t> keys_;
  bool shadow_ = false;
  // A key with no cells after the last glyph; it may repeat a glyph's key,
  // since a lookup stops at the first record that matches.
  std::optional<uint8_t> end_byte_;
  std::optional<GlyphSource> glyph_;
  int line_no_ = 0;
};

}  // namespace

FontResult compile_font(std::string_view source, const std::string& file_name) {
  return FontCompiler(file_name).compile(source);
}

FontResult compile_font_file(const std::string& path) {
  std::string error;
  auto text = cli::read_source_file(path, error);
  if (!text) {
    FontResult r;
    // The path leads the message as in every other font error; the reason
    // is the system's.
    std::string prefix = "cannot read " + path + ": ";
    std::string reason = error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
    r.errors.push_back(path + ": cannot read the font: " + reason);
    return r;
  }
  return compile_font(*text, path);
}

}  // namespace fontc
