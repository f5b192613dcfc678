#pragma once
// A small model of an ECMA-48 terminal (the xterm subset TerminalScreen
// writes: cursor moves, erases, repeat, scroll regions and scrolls, SGR, the
// VT100 line-drawing set as G0 or G1, and the alternate screen of xterm's
// mode 1049), so tests can check what a terminal would show after the bytes.
// The modes that change no picture (keypad, mouse reports, the title stack)
// are taken and dropped; anything else outside the subset is recorded in
// `unknown`.

#include <string>
#include <vector>

#include "host/terminal_screen.h"

namespace testing_support {

class VtModel {
 public:
  struct Cell {
    std::string glyph = " ";
    host::CellStyle style;
  };

  // bce: erasing and scrolling fill with the pen's background (xterm), or
  // else with the default one (tmux).
  VtModel(int rows, int columns, bool bce = true)
      : rows_(rows), columns_(columns), bce_(bce), cells_(size_t(rows * columns)) {
    bottom_ = rows - 1;
  }

  void write(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) i = step(bytes, i);
  }

  const Cell& at(int row, int column) const { return cells_[size_t(row * columns_ + column)]; }
  std::string row_text(int row) const {
    std::string s;
    for (int c = 0; c < columns_; ++c) s += at(row, c).glyph;
    return s;
  }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_style() const { return cursor_style_; }
  // Whether the alternate screen shows; the cells are those of the screen
  // that shows.
  bool in_alternate() const { return alternate_; }
  const std::vector<std::string>& unknown() const { return unknown_; }
  // How many times rows have moved up or down (line feeds at the bottom
  // margin, reverse indexes at the top, SU and SD).
  int scrolls() const { return scrolls_; }

 private:
  size_t step(const std::string& b, size_t i) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    if (c == 0x1b) return escape(b, i);
    if (c == '\r') {
      column_ = 0;
      wrap_ = false;
      return i + 1;
    }
    if (c == '\n') {
      line_feed();
      return i + 1;
    }
    if (c < 0x20) last_glyph_.clear();
    if (c == 0x0E || c == 0x0F) {  // SO and SI: G1 or G0
      shifted_ = c == 0x0E;
      return i + 1;
    }
    if (c < 0x20) {
      unknown_.push_back("control " + std::to_string(c));
      return i + 1;
    }
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    bool drawing = shifted_ ? g1_drawing_ : g0_drawing_;
    print(drawing && len == 1 ? line_drawing(char(c)) : b.substr(i, len));
    return i + len;
  }

  // The VT100 line-drawing set, with the arrows and block screen and tmux add.
  static std::string line_drawing(char c) {
    static const char* const kFrom = "`afgjklmnqtuvwxyz{|}~+,-.0";
    static const char* const kTo[] = {"◆", "▒", "°", "±", "┘", "┐", "┌", "└", "┼",
                                      "─", "├", "┤", "┴", "┬", "│", "≤", "≥", "π",
                                      "≠", "£", "·", "→", "←", "↑", "↓", "█"};
    for (int k = 0; kFrom[k]; ++k) {
      if (kFrom[k] == c) return kTo[k];
    }
    return std::string(1, c);
  }

  void print(const std::string& glyph) {
    if (wrap_) {
      column_ = 0;
      line_feed();
    }
    cells_[size_t(row_ * columns_ + column_)] = {glyph, pen_};
    last_glyph_ = glyph;
    if (column_ + 1 >= columns_) {
      wrap_ = true;
    } else {
      ++column_;
    }
  }

  void line_feed() {
    wrap_ = false;
    if (row_ == bottom_) {
      scroll_up();
    } else if (row_ + 1 < rows_) {
      ++row_;
    }
  }

  void scroll_up() {
    ++scrolls_;
    for (int r = top_; r < bottom_; ++r)
      for (int c = 0; c < columns_; ++c) cells_[size_t(r * columns_ + c)] = at(r + 1, c);
    blank_row(bottom_);
  }

  void scroll_down() {
    ++scrolls_;
    for (int r = bottom_; r > top_; --r)
      for (int c = 0; c < columns_; ++c) cells_[size_t(r * columns_ + c)] = at(r - 1, c);
    blank_row(top_);
  }

  void blank_row(int r) { blank_cells(r, 0, columns_); }

  void blank_cells(int r, int from, int to) {
    Cell blank;
    if (bce_) blank.style.background = pen_.background;
    for (int c = from; c < to && c < columns_; ++c) cells_[size_t(r * columns_ + c)] = blank;
  }

  size_t escape(const std::string& b, size_t i) {
    // REP repeats the character just before it, with nothing between.
    repeatable_ = std::move(last_glyph_);
    last_glyph_.clear();
    if (i + 1 >= b.size()) {
      unknown_.push_back("lone Esc");
      return i + 1;
    }
    if (b[i + 1] == 'M') {
      wrap_ = false;
      if (row_ == top_) {
        scroll_down();
      } else if (row_ > 0) {
        --row_;
      }
      return i + 2;
    }
    if (b[i + 1] == '=' || b[i + 1] == '>') return i + 2;  // the keypad's modes
    if ((b[i + 1] == '(' || b[i + 1] == ')') && i + 2 < b.size()) {
      // Designates the line-drawing set (0) or ASCII (B) as G0 or G1.
      bool& set = b[i + 1] == '(' ? g0_drawing_ : g1_drawing_;
      set = b[i + 2] == '0';
      if (b[i + 2] != '0' && b[i + 2] != 'B') unknown_.push_back(b.substr(i, 3));
      return i + 3;
    }
    if (b[i + 1] != '[') {
      unknown_.push_back(b.substr(i, 2));
      return i + 2;
    }
    size_t j = i + 2;
    while (j < b.size() && (static_cast<unsigned char>(b[j]) < 0x40 || b[j] == ' ')) ++j;
    if (j >= b.size()) {
      unknown_.push_back("cut " + b.substr(i));
      return j;
    }
    std::string params = b.substr(i + 2, j - i - 2);
    csi(params, b[j]);
    return j + 1;
  }

  std::vector<int> numbers(const std::string& p) const {
    std::vector<int> out;
    int v = -1;
    for (char c : p) {
      if (c == ';') {
        out.push_back(v);
        v = -1;
      } else if (c >= '0' && c <= '9') {
        v = (v < 0 ? 0 : v) * 10 + (c - '0');
      }
    }
    out.push_back(v);
    return out;
  }

  void csi(const std::string& p, char f) {
    std::vector<int> n = numbers(p);
    auto arg = [&](size_t k, int d) { return k < n.size() && n[k] >= 0 ? n[k] : d; };
    if (p == "?25" && f == 'l') return void(cursor_visible_ = false);
    if (p == "?25" && f == 'h') return void(cursor_visible_ = true);
    if (p == "?1049" && (f == 'h' || f == 'l')) return switch_screen(f == 'h');
    if (!p.empty() && p[0] == '?' && (f == 'h' || f == 'l')) return;  // keypad, mouse reports
    if (f == 't') return;  // the title stack
    if (!p.empty() && p.back() == ' ' && f == 'q') return void(cursor_style_ = arg(0, 0));
    switch (f) {
      case 'H':
        row_ = std::min(arg(0, 1), rows_) - 1;
        column_ = std::min(arg(1, 1), columns_) - 1;
        wrap_ = false;
        return;
      case 'C':
        column_ = std::min(column_ + arg(0, 1), columns_ - 1);
        wrap_ = false;
        return;
      case 'D':
        column_ = std::max(column_ - arg(0, 1), 0);
        wrap_ = false;
        return;
      case 'K':
        if (arg(0, 0) == 0) return blank_cells(row_, column_, columns_);
        break;
      case 'X':
        return blank_cells(row_, column_, column_ + arg(0, 1));
      case 'b': {
        // tmux and terminfo's rep repeat a single byte: after a glyph of
        // more (a line-drawing character included), a terminal shows
        // something else.
        if (repeatable_.empty() || repeatable_.size() > 1) break;
        std::string g = repeatable_;
        for (int k = arg(0, 1); k > 0; --k) print(g);
        return;
      }
      case 'S':
        for (int k = arg(0, 1); k > 0; --k) scroll_up();
        return;
      case 'T':
        for (int k = arg(0, 1); k > 0; --k) scroll_down();
        return;
      case 'r':
        top_ = arg(0, 1) - 1;
        bottom_ = arg(1, rows_) - 1;
        row_ = column_ = 0;
        wrap_ = false;
        return;
      case 'J':
        if (arg(0, 0) == 2) {
          for (int r = 0; r < rows_; ++r) blank_row(r);
          return;
        }
        if (arg(0, 0) == 0) {
          blank_cells(row_, column_, columns_);
          for (int r = row_ + 1; r < rows_; ++r) blank_row(r);
          return;
        }
        break;
      case 'm':
        for (size_t k = 0; k < n.size(); ++k) sgr(n[k] < 0 ? 0 : n[k]);
        return;
      default:
        break;
    }
    unknown_.push_back("CSI " + p + f);
  }

  // Mode 1049: the cursor saved and the alternate screen cleared, or the
  // normal screen back with the cursor where it was.
  void switch_screen(bool to_alternate) {
    if (to_alternate == alternate_) return;
    alternate_ = to_alternate;
    if (to_alternate) {
      saved_row_ = row_;
      saved_column_ = column_;
      other_cells_ = cells_;
      for (Cell& c : cells_) c = Cell{};
    } else {
      cells_.swap(other_cells_);
      row_ = saved_row_;
      column_ = saved_column_;
    }
    wrap_ = false;
  }

  void sgr(int code) {
    if (code == 0) pen_ = host::CellStyle{};
    else if (code == 1) pen_.bold = true;
    else if (code == 22) pen_.bold = false;
    else if (code == 4) pen_.underline = true;
    else if (code == 24) pen_.underline = false;
    else if (code == 5) pen_.blink = true;
    else if (code == 25) pen_.blink = false;
    else if (code == 7) pen_.reverse = true;
    else if (code == 27) pen_.reverse = false;
    else if (code >= 30 && code <= 37) pen_.foreground = int8_t(code - 30);
    else if (code == 39) pen_.foreground = -1;
    else if (code >= 90 && code <= 97) pen_.foreground = int8_t(code - 90 + 8);
    else if (code >= 40 && code <= 47) pen_.background = int8_t(code - 40);
    else if (code == 49) pen_.background = -1;
    else unknown_.push_back("SGR " + std::to_string(code));
  }

  int rows_, columns_;
  bool bce_;
  std::vector<Cell> cells_;
  bool alternate_ = false;
  std::vector<Cell> other_cells_;  // the normal screen while the alternate shows
  int saved_row_ = 0, saved_column_ = 0;
  int row_ = 0, column_ = 0;
  bool wrap_ = false;
  std::string last_glyph_, repeatable_;  // what REP repeats
  bool g0_drawing_ = false, g1_drawing_ = false, shifted_ = false;
  int top_ = 0, bottom_;
  host::CellStyle pen_;
  bool cursor_visible_ = true;
  int cursor_style_ = 0;
  int scrolls_ = 0;
  std::vector<std::string> unknown_;
};

}  // namespace testing_support
