#include "host/terminal_screen.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"

namespace host {

namespace {

constexpr int kRows = platform::kScreenRows;
constexpr int kColumns = platform::kScreenColumns;

// The PC numbers its colours blue-green-red from the low bit, ANSI
// red-green-blue: black blue green cyan red magenta brown grey.
constexpr int8_t kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Bytes a scroll costs beyond its rows: the region, a cursor move, the reset.
constexpr int kScrollOverhead = 16;

void append_number(std::string& out, int n) { out += std::to_string(n); }

void cursor_to(std::string& out, int row, int column) {
  out += "\x1b[";
  append_number(out, row + 1);
  if (column > 0) {
    out += ';';
    append_number(out, column + 1);
  }
  out += 'H';
}

uint64_t row_hash(const uint32_t* cells) {
  uint64_t h = 1469598103934665603ull;
  for (int c = 0; c < kColumns; ++c) {
    h ^= cells[c];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

CellStyle colour_style(uint8_t attribute, int colours) {
  CellStyle s;
  int fg = attribute & 0x0F;
  if (colours < 8) {
    // A terminal without colours (a VT100): a light background shows as
    // reverse video, a bright foreground as bold.
    int bg = (attribute >> 4) & 7;
    s.reverse = bg >= 2 && bg != 4 && (fg & 7) < bg;
    s.bold = (fg & 8) != 0;
    s.blink = (attribute & 0x80) != 0;
    return s;
  }
  s.background = kAnsiOfPc[(attribute >> 4) & 7];
  s.blink = (attribute & 0x80) != 0;
  if (colours >= 16) {
    s.foreground = int8_t(kAnsiOfPc[fg & 7] + (fg & 8));
  } else {
    s.foreground = kAnsiOfPc[fg & 7];
    s.bold = (fg & 8) != 0;
  }
  return s;
}

CellStyle mono_style(uint8_t attribute) {
  CellStyle s;
  int fg = attribute & 0x07;
  int bg = (attribute >> 4) & 0x07;
  s.blink = (attribute & 0x80) != 0;
  if (fg == 0 && bg == 0) {
    // Black on black shows nothing, bright or blinking alike.
    s = CellStyle{};
    s.hidden = true;
    return s;
  }
  if (fg == 0 && bg == 7) {
    s.reverse = true;
    return s;
  }
  s.bold = (attribute & 0x08) != 0;
  s.underline = fg == 1;
  return s;
}

CursorShape cursor_shape_for(uint16_t shape) {
  int start = (shape >> 8) & 0x1F;
  int end = shape & 0x1F;
  // Bit 5 of the start line turns the cursor off; a start below the end
  // line shows nothing on the VGA either.
  if ((shape & 0x2000) != 0 || start > end) return CursorShape::hidden;
  // Four scan lines or more read as a block: the colour default 0607h and
  // the mono default 0B0Ch are underlines, 0007h and 000Ch blocks.
  return end - start + 1 >= 4 ? CursorShape::block : CursorShape::underline;
}

TerminalScreen::TerminalScreen(TerminalTraits traits) : traits_(std::move(traits)) {
  std::string utf8;
  for (int b = 0; b < 256; ++b) {
    utf8.clear();
    platform::append_utf8(utf8, platform::cp437_to_unicode(uint8_t(b)));
    glyph_lengths_[b] = uint8_t(std::min<size_t>(utf8.size(), 4));
    std::memcpy(glyphs_[b].data(), utf8.data(), glyph_lengths_[b]);
  }
  shadow_.fill(kUnknown);
}

void TerminalScreen::resize(int rows, int columns) {
  if (rows <= 0 || columns <= 0) rows = kRows, columns = kColumns;
  if (rows != rows_ || columns != columns_) full_ = true;
  rows_ = rows;
  columns_ = columns;
}

std::string TerminalScreen::update(const Frame& frame) {
  std::string out;
  bool small = rows_ < kRows || columns_ < kColumns;
  // A small terminal keeps its last line for the notice.
  int rows = small ? std::clamp(rows_ - 1, 0, kRows) : kRows;
  int columns = std::min(columns_, kColumns);

  Shadow want;
  uint32_t mode = frame.mono ? 0x10000u : 0u;
  for (size_t i = 0; i < want.size(); ++i) want[i] = frame.cells[i] | mode;

  if (full_) {
    clear_screen(out);
    if (small) draw_notice(out);
    full_ = false;
  } else if (traits_.scroll_region && !small) {
    scroll_where_it_pays(out, want, rows);
  }
  draw_cells(out, frame, want, rows, columns);
  place_cursor(out, frame, rows, columns);
  return out;
}

void TerminalScreen::clear_screen(std::string& out) {
  out += "\x1b[0m\x1b[r\x1b[H\x1b[2J";
  pen_ = CellStyle{};
  pen_known_ = true;
  at_row_ = 0;
  at_column_ = 0;
  cursor_visible_ = -1;
  shape_sent_ = false;
  shadow_.fill(kUnknown);
}

void TerminalScreen::draw_notice(std::string& out) {
  std::string text = "Terminal " + std::to_string(columns_) + "x" + std::to_string(rows_) +
                     ": the screen is 80x25, enlarge the window to see all of it";
  if (int(text.size()) > columns_) text.resize(size_t(columns_));
  // Not the last cell of a terminal that would scroll on it.
  if (traits_.margin_trap && int(text.size()) == columns_) text.pop_back();
  move_to(out, rows_ - 1, 0);
  CellStyle s;
  s.reverse = true;
  set_style(out, s);
  out += text;
  at_column_ = int(text.size()) >= columns_ ? -1 : int(text.size());
  if (at_column_ < 0) at_row_ = -1;
}

void TerminalScreen::scroll_where_it_pays(std::string& out, const Shadow& want, int rows) {
  uint64_t want_hash[kRows], have_hash[kRows];
  for (int r = 0; r < rows; ++r) {
    want_hash[r] = row_hash(&want[size_t(r * kColumns)]);
    have_hash[r] = row_hash(&shadow_[size_t(r * kColumns)]);
  }
  auto same = [&](int new_row, int old_row) {
    return want_hash[new_row] == have_hash[old_row] &&
           std::memcmp(&want[size_t(new_row * kColumns)], &shadow_[size_t(old_row * kColumns)],
                       kColumns * sizeof(uint32_t)) == 0;
  };
  // An opened line is blank in the pen's background: its blanks of that
  // background cost nothing.
  uint32_t opened = opened_blank();
  auto blank_cost = [&](int new_row) {
    const uint32_t* a = &want[size_t(new_row * kColumns)];
    int n = 0;
    for (int c = 0; c < kColumns; ++c) n += !looks_like(a[c], opened);
    return n;
  };
  auto cost = [&](int new_row, int old_row) {
    const uint32_t* a = &want[size_t(new_row * kColumns)];
    const uint32_t* b = &shadow_[size_t(old_row * kColumns)];
    int n = 0;
    for (int c = 0; c < kColumns; ++c) n += a[c] != b[c] && !looks_like(a[c], b[c]);
    return n;
  };

  int changed = 0, base_cost = 0;
  for (int r = 0; r < rows; ++r) {
    if (!same(r, r)) {
      ++changed;
      base_cost += cost(r, r);
    }
  }
  if (changed < 3) return;

  // The cells left to draw after scrolling rows top..bottom by shift.
  auto cost_with = [&](int shift, int top, int bottom, int limit) {
    int total = kScrollOverhead + std::abs(shift);
    for (int r = 0; r < rows && total < limit; ++r) {
      if (r < top || r > bottom) {
        total += cost(r, r);
        continue;
      }
      int from = r + shift;
      total += from >= top && from <= bottom ? cost(r, from) : blank_cost(r);
    }
    return total;
  };

  int best_cost = base_cost, best_shift = 0, best_top = 0, best_bottom = 0;
  for (int step = 1; step < rows; ++step) {
    for (int shift : {step, -step}) {
      // Rows whose new picture is the old one `shift` rows further down.
      int first = -1, last = -1, moved = 0;
      for (int r = std::max(0, -shift); r < std::min(rows, rows - shift); ++r) {
        if (same(r, r + shift) && !same(r, r)) {
          if (first < 0) first = r;
          last = r;
          ++moved;
        }
      }
      if (moved < 2) continue;
      int top = shift > 0 ? first : first + shift;
      int bottom = shift > 0 ? last + shift : last;
      int total = cost_with(shift, top, bottom, best_cost);
      if (total < best_cost) {
        best_cost = total;
        best_shift = shift;
        best_top = top;
        best_bottom = bottom;
      }
    }
  }
  if (best_shift == 0) return;
  // Rows next to the block that moved nearly alike (a scroll mark on the
  // frame beside the last line, say) are cheaper scrolled along and mended.
  {
    int top0 = best_top, bottom0 = best_bottom;
    for (int top = std::max(0, top0 - 3); top <= top0; ++top) {
      for (int bottom = bottom0; bottom <= std::min(rows - 1, bottom0 + 3); ++bottom) {
        if (bottom - top < std::abs(best_shift)) continue;
        int total = cost_with(best_shift, top, bottom, best_cost);
        if (total < best_cost) {
          best_cost = total;
          best_top = top;
          best_bottom = bottom;
        }
      }
    }
  }
  if (best_shift == 0) return;

  out += "\x1b[";
  append_number(out, best_top + 1);
  out += ';';
  append_number(out, best_bottom + 1);
  out += 'r';
  if (best_shift > 0) {
    cursor_to(out, best_bottom, 0);
    for (int i = 0; i < best_shift; ++i) out += '\n';
  } else {
    cursor_to(out, best_top, 0);
    for (int i = 0; i > best_shift; --i) out += "\x1bM";
  }
  out += "\x1b[r";
  // Setting the margins homes the cursor on most terminals, not on all.
  at_row_ = at_column_ = -1;

  Shadow moved = shadow_;
  for (int r = best_top; r <= best_bottom; ++r) {
    int from = r + best_shift;
    uint32_t* to = &moved[size_t(r * kColumns)];
    if (from >= best_top && from <= best_bottom) {
      std::memcpy(to, &shadow_[size_t(from * kColumns)], kColumns * sizeof(uint32_t));
    } else {
      std::fill(to, to + kColumns, opened);
    }
  }
  shadow_ = moved;
}

uint32_t TerminalScreen::opened_blank() const {
  // A terminal with back colour erase fills opened lines in the pen's
  // background; others (tmux, screen) in their default one.
  int background = traits_.erase_in_pen && pen_known_ ? pen_.background : -1;
  return kBlankMark | uint32_t(uint8_t(background));
}

bool TerminalScreen::looks_like(uint32_t want, uint32_t have) const {
  if (want == have) return true;
  if ((have & 0xFFFFFF00u) != kBlankMark) return false;
  uint8_t ch = uint8_t(want);
  if (ch != 0x00 && ch != 0x20 && ch != 0xFF) return false;
  uint8_t attribute = uint8_t(want >> 8);
  bool mono = (want & 0x10000u) != 0;
  CellStyle s = mono ? mono_style(attribute) : colour_style(attribute, traits_.colours);
  if (s.hidden) s = CellStyle{};
  return !s.reverse && !s.underline && s.background == int8_t(uint8_t(have));
}

void TerminalScreen::draw_cells(std::string& out, const Frame& frame, const Shadow& want,
                                int rows, int columns) {
  for (int r = 0; r < rows; ++r) {
    const uint32_t* w = &want[size_t(r * kColumns)];
    uint32_t* have = &shadow_[size_t(r * kColumns)];
    for (int c = 0; c < columns; ++c) {
      if (w[c] == have[c]) continue;
      if (looks_like(w[c], have[c])) {
        have[c] = w[c];
        continue;
      }
      // A short run of unchanged cells costs less rewritten than skipped.
      if (at_row_ == r && at_column_ >= 0 && at_column_ < c && c - at_column_ <= 3) {
        for (int g = at_column_; g < c; ++g) put_cell(out, frame, r, g);
      } else {
        move_to(out, r, c);
      }
      put_cell(out, frame, r, c);
      have[c] = w[c];
    }
  }
}

void TerminalScreen::put_cell(std::string& out, const Frame& frame, int row, int column) {
  if (traits_.margin_trap && row == rows_ - 1 && column == columns_ - 1) {
    // Writing here would scroll the whole terminal: leave the cell alone.
    at_row_ = at_column_ = -1;
    return;
  }
  uint16_t cell = frame.cells[size_t(row * kColumns + column)];
  uint8_t ch = uint8_t(cell);
  uint8_t attribute = uint8_t(cell >> 8);
  CellStyle style = frame.mono ? mono_style(attribute) : colour_style(attribute, traits_.colours);
  if (style.hidden) {
    style = CellStyle{};
    ch = ' ';
  }
  set_style(out, style);
  out.append(glyphs_[ch].data(), glyph_lengths_[ch]);
  at_column_ = column + 1;  // at the right edge: the wrap is still pending
}

void TerminalScreen::place_cursor(std::string& out, const Frame& frame, int rows, int columns) {
  bool visible = frame.cursor != CursorShape::hidden && frame.cursor_row >= 0 &&
                 frame.cursor_row < rows && frame.cursor_column >= 0 &&
                 frame.cursor_column < columns;
  if (!visible) {
    if (cursor_visible_ != 0) {
      out += traits_.hide_cursor;
      cursor_visible_ = 0;
    }
    return;
  }
  move_to(out, frame.cursor_row, frame.cursor_column);
  if (traits_.cursor_style && (!shape_sent_ || cursor_shape_ != frame.cursor)) {
    // Blinking, as the PC's cursor blinks.
    out += frame.cursor == CursorShape::block ? "\x1b[1 q" : "\x1b[3 q";
    cursor_shape_ = frame.cursor;
    shape_sent_ = true;
  }
  if (cursor_visible_ != 1) {
    out += traits_.show_cursor;
    cursor_visible_ = 1;
  }
}

void TerminalScreen::move_to(std::string& out, int row, int column) {
  if (at_row_ == row && at_column_ == column) return;
  bool known = at_row_ >= 0 && at_column_ >= 0;
  if (known && column == 0 && row == at_row_ + 1 && row < rows_) {
    // The line below: CR LF, also right after the last column.
    if (at_column_ != 0) out += '\r';
    out += '\n';
  } else if (known && column == 0 && row == at_row_) {
    out += '\r';
  } else if (known && row == at_row_ && at_column_ < column && at_column_ < columns_) {
    out += "\x1b[";
    if (column - at_column_ > 1) append_number(out, column - at_column_);
    out += 'C';
  } else {
    cursor_to(out, row, column);
  }
  at_row_ = row;
  at_column_ = column;
}

void TerminalScreen::set_style(std::string& out, const CellStyle& style) {
  if (pen_known_ && style == pen_) return;
  std::string codes;
  auto add = [&codes](int code) {
    if (!codes.empty()) codes += ';';
    codes += std::to_string(code);
  };
  if (!pen_known_) {
    add(0);
    pen_ = CellStyle{};
  }
  if (style.bold != pen_.bold) add(style.bold ? 1 : 22);
  if (style.underline != pen_.underline) add(style.underline ? 4 : 24);
  if (style.blink != pen_.blink) add(style.blink ? 5 : 25);
  if (style.reverse != pen_.reverse) add(style.reverse ? 7 : 27);
  if (style.foreground != pen_.foreground) {
    int f = style.foreground;
    add(f < 0 ? 39 : f < 8 ? 30 + f : 90 + f - 8);
  }
  if (style.background != pen_.background) {
    int b = style.background;
    add(b < 0 ? 49 : b < 8 ? 40 + b : 100 + b - 8);
  }
  out += "\x1b[";
  out += codes;
  out += 'm';
  pen_ = style;
  pen_known_ = true;
}

}  // namespace host
