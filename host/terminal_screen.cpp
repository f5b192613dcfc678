#include "host/terminal_screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "host/narrow_glyphs.h"
#include "platform/cp437.h"

namespace host {

namespace {

constexpr int kRows = platform::kScreenRows;
constexpr int kColumns = platform::kScreenColumns;

// The PC numbers its colours blue-green-red from the low bit, ANSI
// red-green-blue: black blue green cyan red magenta brown grey.
constexpr int8_t kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_number(std::string& out, int n) {
  char digits[12];
  int i = 0;
  unsigned v = n < 0 ? 0u : unsigned(n);
  do {
    digits[i++] = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (i > 0) out += digits[--i];
}

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// CSI n and a final byte, the count left out where it is 1 (CSI C, CSI 5 C).
void append_counted(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) append_number(out, n);
  out += final;
}
size_t counted_length(int n) { return n == 1 ? 3 : size_t(3 + digits(n)); }

// CUP, with the parameters left out where they are 1.
void cursor_to(std::string& out, int row, int column) {
  out += "\x1b[";
  if (row > 0) append_number(out, row + 1);
  if (column > 0) {
    out += ';';
    append_number(out, column + 1);
  }
  out += 'H';
}

// FFh is a blank on the PC too, but it goes out as itself (a no-break
// space), as the terminal may show that apart from a space.
bool blank_character(uint8_t ch) { return ch == 0x00 || ch == 0x20; }

uint64_t row_hash(const uint32_t* cells) {
  uint64_t h = 1469598103934665603ull;
  for (int c = 0; c < kColumns; ++c) {
    h ^= cells[c];
    h *= 1099511628211ull;
  }
  return h;
}

// Weighs scrolling a block of rows (and drawing what is left) against drawing
// every cell that changed, from the picture wanted and the one the terminal
// shows.
class ScrollPlanner {
 public:
  using Cells = std::array<uint32_t, kRows * kColumns>;

  ScrollPlanner(const Cells& want, const Cells& have, int rows, uint32_t opened, bool scroll_by_count,
                int region_top, int region_bottom)
      : want_(want), have_(have), rows_(rows), opened_(opened), by_count_(scroll_by_count),
        region_top_(region_top), region_bottom_(region_bottom) {
    for (int r = 0; r < rows; ++r) {
      want_hash_[r] = row_hash(&want[size_t(r * kColumns)]);
      have_hash_[r] = row_hash(&have[size_t(r * kColumns)]);
    }
  }

  // The cheapest scroll, or none where drawing the cells costs no more.
  std::optional<ScrollPlan> best() const {
    int changed = 0, cost = 0;
    for (int r = 0; r < rows_; ++r) {
      if (!same(r, r)) {
        ++changed;
        cost += cells(r, r);
      }
    }
    if (changed < 3) return std::nullopt;
    ScrollPlan plan;
    if (!best_block(plan, cost)) return std::nullopt;
    widen(plan, cost);
    return plan;
  }

 private:
  // New row n shows exactly what old row o shows.
  bool same(int n, int o) const {
    return want_hash_[n] == have_hash_[o] &&
           std::memcmp(&want_[size_t(n * kColumns)], &have_[size_t(o * kColumns)], kColumns * sizeof(uint32_t)) == 0;
  }
  // Cells to draw for new row n over old row o.
  int cells(int n, int o) const {
    const uint32_t* a = &want_[size_t(n * kColumns)];
    const uint32_t* b = &have_[size_t(o * kColumns)];
    int count = 0;
    for (int c = 0; c < kColumns; ++c) count += a[c] != b[c];
    return count;
  }
  // An opened line is blank in the pen's background: its blanks of that
  // background cost nothing.
  int cells_over_opened(int n) const {
    const uint32_t* a = &want_[size_t(n * kColumns)];
    int count = 0;
    for (int c = 0; c < kColumns; ++c) count += a[c] != opened_;
    return count;
  }
  // What the scroll itself costs: the region where it is not set already,
  // then SU or SD, or a move and line feeds or reverse indexes.
  int overhead(int shift, int top, int bottom) const {
    int n = top == region_top_ && bottom == region_bottom_ ? 0 : 4 + digits(top + 1) + digits(bottom + 1);
    if (by_count_) return n + int(counted_length(std::abs(shift)));
    return n + 3 + digits(shift > 0 ? bottom + 1 : top + 1) + std::abs(shift) * (shift > 0 ? 1 : 2);
  }
  // The cells left to draw after scrolling rows top..bottom by shift, and
  // the scroll; counting stops at limit.
  int cost_with(int shift, int top, int bottom, int limit) const {
    int total = overhead(shift, top, bottom);
    for (int r = 0; r < rows_ && total < limit; ++r) {
      if (r < top || r > bottom) {
        total += cells(r, r);
        continue;
      }
      int from = r + shift;
      total += from >= top && from <= bottom ? cells(r, from) : cells_over_opened(r);
    }
    return total;
  }
  // For each shift, the block of rows whose new picture is the old one that
  // many rows further on; the cheapest of them.
  bool best_block(ScrollPlan& plan, int& best_cost) const {
    bool found = false;
    for (int step = 1; step < rows_; ++step) {
      for (int shift : {step, -step}) {
        int first = -1, last = -1, moved = 0;
        for (int r = std::max(0, -shift); r < std::min(rows_, rows_ - shift); ++r) {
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
          plan = {shift, top, bottom};
          found = true;
        }
      }
    }
    return found;
  }
  // Rows next to the block that moved nearly alike (a scroll mark on the
  // frame beside the last line, say) are cheaper scrolled along and mended;
  // and the region set already is worth a few cells.
  void widen(ScrollPlan& plan, int& best_cost) const {
    const int top0 = plan.top, bottom0 = plan.bottom, span = std::abs(plan.shift);
    for (int top = std::max(0, top0 - 3); top <= top0; ++top) {
      for (int bottom = bottom0; bottom <= std::min(rows_ - 1, bottom0 + 3); ++bottom) {
        if (bottom - top < span) continue;
        int total = cost_with(plan.shift, top, bottom, best_cost);
        if (total < best_cost) {
          best_cost = total;
          plan.top = top;
          plan.bottom = bottom;
        }
      }
    }
    if (region_top_ >= 0 && region_top_ <= top0 && region_bottom_ >= bottom0 && region_bottom_ - region_top_ >= span) {
      int total = cost_with(plan.shift, region_top_, region_bottom_, best_cost);
      if (total <= best_cost) {
        best_cost = total;
        plan.top = region_top_;
        plan.bottom = region_bottom_;
      }
    }
  }

  const Cells& want_;
  const Cells& have_;
  int rows_;
  uint32_t opened_;
  bool by_count_;
  int region_top_, region_bottom_;
  uint64_t want_hash_[kRows], have_hash_[kRows];
};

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
  const std::string& pairs = traits_.alternate_chars;
  for (int b = 0; b < 256; ++b) {
    if (!traits_.utf8) {
      NarrowGlyph g = narrow_glyph(uint8_t(b));
      char shown = g.ascii;
      for (size_t i = 0; g.alternate != 0 && i + 1 < pairs.size(); i += 2) {
        if (pairs[i] == g.alternate) {
          shown = pairs[i + 1];
          alternate_[b] = true;
          break;
        }
      }
      glyphs_[b][0] = shown;
      glyph_lengths_[b] = 1;
      continue;
    }
    utf8.clear();
    platform::append_utf8(utf8, platform::cp437_to_unicode(uint8_t(b)));
    glyph_lengths_[b] = uint8_t(std::min<size_t>(utf8.size(), 4));
    std::memcpy(glyphs_[b].data(), utf8.data(), glyph_lengths_[b]);
  }
  for (int mode = 0; mode < 2; ++mode) {
    for (int a = 0; a < 256; ++a) {
      size_t i = size_t(mode * 256 + a);
      CellStyle s = mode == 1 ? mono_style(uint8_t(a)) : colour_style(uint8_t(a), traits_.colours);
      hidden_[i] = s.hidden;
      if (s.hidden) s = CellStyle{};
      styles_[i] = s;
      blank_looks_[i] = s.reverse || s.underline ? 0 : blank_look(s.background);
    }
  }
  shadow_.fill(kUnknown);
}

uint32_t TerminalScreen::look_of(uint16_t cell, bool mono) const {
  size_t i = size_t((mono ? 256 : 0) + (cell >> 8));
  if (hidden_[i]) return blank_look(-1);
  if (blank_looks_[i] != 0 && blank_character(uint8_t(cell))) return blank_looks_[i];
  return uint32_t(cell) | (mono ? 0x10000u : 0u);
}

const CellStyle& TerminalScreen::style_of(uint32_t look) const {
  return styles_[size_t(((look & 0x10000u) ? 256 : 0) + ((look >> 8) & 0xFF))];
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
  for (size_t i = 0; i < want.size(); ++i) want[i] = look_of(frame.cells[i], frame.mono);

  if (full_) {
    clear_screen(out, want, rows, columns);
    if (small) draw_notice(out);
    full_ = false;
  } else if (traits_.scroll_region && !small) {
    scroll_where_it_pays(out, want, rows);
  }
  if (traits_.margin_trap && rows == rows_ && columns == columns_) {
    // Writing the last cell would scroll the whole terminal: it is left
    // as it is.
    size_t last = size_t((rows - 1) * kColumns + columns - 1);
    shadow_[last] = want[last];
  }
  for (int r = 0; r < rows; ++r) draw_row(out, want, r, columns);
  place_cursor(out, frame, rows, columns);
  return out;
}

void TerminalScreen::clear_screen(std::string& out, const Shadow& want, int rows, int columns) {
  // Where the terminal erases in the pen's background, the clear leaves the
  // background most of the frame's blanks show, so that they cost nothing.
  int8_t background = -1;
  if (traits_.erase_in_pen) {
    std::array<int, 256> count{};
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        uint32_t look = want[size_t(r * kColumns + c)];
        if (is_blank(look)) ++count[uint8_t(look)];
      }
    }
    int best = int(std::max_element(count.begin(), count.end()) - count.begin());
    if (count[size_t(best)] > 0) background = int8_t(uint8_t(best));
  }
  // Which character set the terminal has is unknown too (a stop has
  // passed, say), where the alternate one is in use at all.
  in_alternate_ = !traits_.utf8 && !traits_.exit_alternate_chars.empty();
  leave_alternate_chars(out);
  // The clear's colours are those of the first character drawn after it
  // where they erase alike, so that the colours go out once.
  CellStyle pen;
  pen.background = background;
  uint32_t cleared = blank_look(traits_.erase_in_pen ? background : -1);
  for (int i = 0; i < rows * kColumns; ++i) {
    uint32_t look = want[size_t(i)];
    if (i % kColumns >= columns || look == cleared) continue;
    if (!is_blank(look) && (!traits_.erase_in_pen || style_of(look).background == background)) {
      pen = style_of(look);
    }
    break;
  }
  pen_known_ = false;
  set_style(out, pen);
  out += "\x1b[r\x1b[H\x1b[2J";
  at_row_ = 0;
  at_column_ = 0;
  region_top_ = 0;
  region_bottom_ = rows_ - 1;
  cursor_visible_ = -1;
  shadow_.fill(blank_look(traits_.erase_in_pen ? background : -1));
}

void TerminalScreen::draw_notice(std::string& out) {
  // Not the last cell of a terminal that would scroll on it.
  size_t room = size_t(columns_ - (traits_.margin_trap ? 1 : 0));
  std::string size = std::to_string(columns_) + "x" + std::to_string(rows_);
  // The longest form that fits the terminal's width.
  const std::string forms[] = {
      "Terminal " + size + ": the screen is 80x25, enlarge the window to see all of it",
      "Terminal " + size + ": the screen is 80x25, enlarge the window",
      "Terminal " + size + ": the screen is 80x25",
      size + ": the screen is 80x25",
      size + " < 80x25",
  };
  std::string text = forms[std::size(forms) - 1];
  for (const std::string& form : forms) {
    if (form.size() <= room) {
      text = form;
      break;
    }
  }
  if (text.size() > room) text.resize(room);
  leave_alternate_chars(out);
  move_to(out, rows_ - 1, 0);
  CellStyle s;
  s.reverse = true;
  set_style(out, s);
  out += text;
  at_column_ = int(text.size()) >= columns_ ? -1 : int(text.size());
  if (at_column_ < 0) at_row_ = -1;
}

void TerminalScreen::scroll_where_it_pays(std::string& out, const Shadow& want, int rows) {
  uint32_t opened = opened_blank();
  ScrollPlanner planner(want, shadow_, rows, opened, traits_.scroll_by_count, region_top_, region_bottom_);
  std::optional<ScrollPlan> plan = planner.best();
  if (!plan) return;
  send_scroll(out, *plan);
  shift_shadow(*plan, opened);
}

void TerminalScreen::send_scroll(std::string& out, const ScrollPlan& plan) {
  if (plan.top != region_top_ || plan.bottom != region_bottom_) {
    out += "\x1b[";
    append_number(out, plan.top + 1);
    out += ';';
    append_number(out, plan.bottom + 1);
    out += 'r';
    region_top_ = plan.top;
    region_bottom_ = plan.bottom;
    // Setting the margins homes the cursor on most terminals, not on all.
    at_row_ = at_column_ = -1;
  }
  if (traits_.scroll_by_count) {
    // SU and SD leave the cursor where it is.
    append_counted(out, std::abs(plan.shift), plan.shift > 0 ? 'S' : 'T');
  } else if (plan.shift > 0) {
    cursor_to(out, plan.bottom, 0);
    for (int i = 0; i < plan.shift; ++i) out += '\n';
    at_row_ = plan.bottom;
    at_column_ = 0;
  } else {
    cursor_to(out, plan.top, 0);
    for (int i = 0; i > plan.shift; --i) out += "\x1bM";
    at_row_ = plan.top;
    at_column_ = 0;
  }
  if (traits_.margin_trap) {
    // Without the deferred wrap a character in the last column of the
    // region's bottom row would scroll it: the region goes again.
    out += "\x1b[r";
    region_top_ = 0;
    region_bottom_ = rows_ - 1;
    at_row_ = at_column_ = -1;
  }
}

// What the terminal shows after the scroll: the block moved, the opened rows
// blank in the pen's background.
void TerminalScreen::shift_shadow(const ScrollPlan& plan, uint32_t opened) {
  Shadow moved = shadow_;
  for (int r = plan.top; r <= plan.bottom; ++r) {
    int from = r + plan.shift;
    uint32_t* to = &moved[size_t(r * kColumns)];
    if (from >= plan.top && from <= plan.bottom) {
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
  int8_t background = traits_.erase_in_pen && pen_known_ ? pen_.background : -1;
  return blank_look(background);
}

size_t TerminalScreen::glyph_length(uint32_t look) const {
  return is_blank(look) ? 1 : glyph_lengths_[uint8_t(look)];
}

void TerminalScreen::put_look(std::string& out, uint32_t look) {
  if (is_blank(look)) {
    // A blank is a blank in either character set.
    out += ' ';
  } else {
    uint8_t ch = uint8_t(look);
    if (alternate_[ch] != in_alternate_) {
      out += alternate_[ch] ? traits_.enter_alternate_chars : traits_.exit_alternate_chars;
      in_alternate_ = alternate_[ch];
    }
    out.append(glyphs_[ch].data(), glyph_lengths_[ch]);
  }
  ++at_column_;  // at the right edge: the wrap is still pending
}

void TerminalScreen::leave_alternate_chars(std::string& out) {
  if (!in_alternate_) return;
  out += traits_.exit_alternate_chars;
  in_alternate_ = false;
}

bool TerminalScreen::pen_fits(uint32_t look) const {
  if (!pen_known_) return false;
  if (is_blank(look)) {
    return pen_.background == blank_background(look) && !pen_.reverse && !pen_.underline;
  }
  return pen_ == style_of(look);
}

CellStyle TerminalScreen::pen_for(uint32_t look, uint32_t next) const {
  if (!is_blank(look)) return style_of(look);
  if (pen_fits(look)) return pen_;
  int8_t background = blank_background(look);
  if (next != kUnknown && !is_blank(next)) {
    const CellStyle& s = style_of(next);
    if (s.background == background && !s.reverse && !s.underline) return s;
  }
  CellStyle s = pen_known_ ? pen_ : CellStyle{};
  s.background = background;
  s.reverse = s.underline = false;
  return s;
}

void TerminalScreen::draw_row(std::string& out, const Shadow& want, int row, int columns) {
  const uint32_t* w = &want[size_t(row * kColumns)];
  uint32_t* have = &shadow_[size_t(row * kColumns)];
  int c = 0;
  for (;;) {
    while (c < columns && w[c] == have[c]) ++c;
    if (c >= columns) return;
    reach_cell(out, w, row, c);

    // The run of this look from c, the last of its cells that is wrong, and
    // the next wrong cell after it.
    Run run{w[c], c, c + 1, c, 0};
    while (run.end < columns && w[run.end] == run.look) ++run.end;
    for (int k = c + 1; k < run.end; ++k) {
      if (have[k] != run.look) run.last = k;
    }
    run.next = run.end;
    while (run.next < columns && w[run.next] == have[run.next]) ++run.next;
    CellStyle pen = pen_for(run.look, run.end < columns ? w[run.end] : kUnknown);
    RunWay way = cheapest_way(run, style_bytes(pen).size(), columns);

    bool keep_pen = (way == RunWay::erase_characters || way == RunWay::erase_line) && !traits_.erase_in_pen;
    if (!keep_pen) set_style(out, pen);
    int n = run.last - c + 1;
    switch (way) {
      case RunWay::write:
        for (int k = c; k <= run.last; ++k) put_look(out, run.look);
        break;
      case RunWay::repeat:
        put_look(out, run.look);
        append_counted(out, n - 1, 'b');
        at_column_ += n - 1;
        break;
      case RunWay::erase_characters:
        append_counted(out, n, 'X');
        break;
      case RunWay::erase_line:
        out += "\x1b[K";
        run.last = columns - 1;
        break;
    }
    for (int k = c; k <= run.last; ++k) have[k] = run.look;
    c = run.last + 1;
  }
}

// A short stretch of cells that are right already costs less rewritten than
// skipped, when the pen draws them as it is; otherwise the cursor moves.
void TerminalScreen::reach_cell(std::string& out, const uint32_t* w, int row, int c) {
  if (at_row_ == row && at_column_ >= 0 && at_column_ < c) {
    size_t bytes = 0;
    bool fits = true;
    for (int g = at_column_; g < c && fits; ++g) {
      fits = pen_fits(w[g]);
      bytes += glyph_length(w[g]);
    }
    if (fits && bytes < move_bytes(row, c).size()) {
      for (int g = at_column_; g < c; ++g) put_look(out, w[g]);
      return;
    }
  }
  move_to(out, row, c);
}

// The fewest bytes for a run: its cells written, REP, ECH or EL; `set` is
// what the pen's change costs.
TerminalScreen::RunWay TerminalScreen::cheapest_way(const Run& run, size_t set, int columns) const {
  const int n = run.last - run.start + 1;
  const size_t glyph = glyph_length(run.look);
  RunWay way = RunWay::write;
  size_t best = set + size_t(n) * glyph;
  // REP repeats one byte: terminfo passes its character as one (%p1%c), and
  // tmux repeats only ASCII, so a glyph of several UTF-8 bytes is written
  // out. Nor does every terminal keep what a character set made of the byte
  // for its alternate characters.
  bool repeatable = is_blank(run.look) || (glyph == 1 && !alternate_[uint8_t(run.look)]);
  if (traits_.repeat && repeatable && n >= 2 && set + glyph + counted_length(n - 1) < best) {
    best = set + glyph + counted_length(n - 1);
    way = RunWay::repeat;
  }
  bool erasable = is_blank(run.look) && (traits_.erase_in_pen || blank_background(run.look) < 0);
  if (!erasable) return way;
  // Without back colour erase the terminal erases in its default
  // background, whatever the pen.
  size_t erase_set = traits_.erase_in_pen ? set : 0;
  // An erase leaves the cursor at the run's start: the move on from there
  // is dearer than the one from its end.
  size_t move_on = 0;
  if (run.next < columns) {
    size_t from_end = run.next > run.last + 1 ? counted_length(run.next - run.last - 1) : 0;
    move_on = counted_length(run.next - run.start) - std::min(counted_length(run.next - run.start), from_end);
  }
  if (traits_.erase_characters && erase_set + counted_length(n) + move_on < best) {
    best = erase_set + counted_length(n) + move_on;
    way = RunWay::erase_characters;
  }
  // EL reaches the terminal's right edge: only where that is the frame's.
  if (traits_.erase_to_line_end && run.end == columns && columns_ <= kColumns && erase_set + 3 <= best) {
    way = RunWay::erase_line;
  }
  return way;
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
  // The PC's own underline is the terminal's own cursor, whatever its user
  // made that; a block a program sets goes out as one, blinking as the
  // PC's cursor blinks, and the terminal's default comes back after it.
  bool shaped = frame.cursor == CursorShape::block;
  if (traits_.cursor_style && shaped != shaped_) {
    out += shaped ? "\x1b[1 q" : kCursorStyleReset;
    shaped_ = shaped;
  }
  if (cursor_visible_ != 1) {
    out += traits_.show_cursor;
    cursor_visible_ = 1;
  }
}

std::string TerminalScreen::leave_behind(const Frame& frame) {
  // The PC's black is the screen's background and its grey on black plain
  // text: in the terminal's own colours they read as its other lines do.
  auto shown = [this](uint32_t look) {
    CellStyle s;
    if (is_blank(look)) {
      s.background = blank_background(look);
    } else {
      s = style_of(look);
    }
    if (s.background == 0) s.background = -1;
    if (s.background < 0 && s.foreground == 7) s.foreground = -1;
    return s;
  };
  // The terminal handed back has its pen reset and its own characters.
  pen_ = CellStyle{};
  pen_known_ = true;
  in_alternate_ = false;
  std::string out;
  bool any = false;
  const int last_row = std::clamp(frame.cursor_row, 0, kRows - 1);
  for (int r = 0; r <= last_row; ++r) {
    std::array<uint32_t, kColumns> looks;
    for (int c = 0; c < kColumns; ++c) {
      looks[size_t(c)] = look_of(frame.cells[size_t(r * kColumns + c)], frame.mono);
    }
    int end = kColumns;
    while (end > 0 && is_blank(looks[size_t(end - 1)]) && shown(looks[size_t(end - 1)]).background < 0) --end;
    for (int c = 0; c < end; ++c) {
      uint32_t look = looks[size_t(c)];
      CellStyle s = shown(look);
      // Any pen of its background draws a blank.
      bool pen_draws = is_blank(look) && pen_.background == s.background && !pen_.reverse && !pen_.underline;
      if (!pen_draws) set_style(out, s);
      put_look(out, look);
    }
    leave_alternate_chars(out);
    // Lines the terminal opens below take the pen's background.
    set_style(out, CellStyle{});
    any |= end > 0;
    // A row that filled a terminal without the deferred wrap has moved the
    // cursor to the next line already.
    bool wrapped = traits_.margin_trap && end > 0 && end % std::max(columns_, 1) == 0;
    if (!wrapped) out += "\r\n";
  }
  return any ? out : std::string();
}

bool TerminalScreen::line_feeds_move(int from, int to) const {
  if (to >= rows_ || region_bottom_ < 0) return false;
  // A line feed on the region's bottom row scrolls the region.
  return !(from <= region_bottom_ && region_bottom_ < to);
}

std::string TerminalScreen::move_bytes(int row, int column) const {
  std::string best;
  cursor_to(best, row, column);
  if (at_row_ < 0 || at_column_ < 0) return best;
  if (at_row_ == row && at_column_ == column) return {};
  // Along the row from column `from` (kColumns and beyond: the wrap pending
  // after a row's last cell, where only CR is sure to act).
  auto along = [&](int from) {
    std::string s;
    if (from == column) return s;
    s = "\r";
    if (column > 0) append_counted(s, column, 'C');
    if (from < columns_ && from < kColumns && column > 0) {
      std::string direct;
      if (column > from) {
        append_counted(direct, column - from, 'C');
      } else {
        append_counted(direct, from - column, 'D');
      }
      if (direct.size() < s.size()) s = direct;
    }
    return s;
  };
  auto consider = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (row == at_row_) {
    consider(along(at_column_));
  } else if (row > at_row_ && row - at_row_ <= 3 && line_feeds_move(at_row_, row)) {
    // Line feeds keep the column (the terminal's output processing is off).
    std::string s;
    int from = at_column_;
    if (from >= columns_ || from >= kColumns) {
      s += '\r';
      from = 0;
    }
    s.append(size_t(row - at_row_), '\n');
    s += along(from);
    consider(std::move(s));
  }
  return best;
}

void TerminalScreen::move_to(std::string& out, int row, int column) {
  out += move_bytes(row, column);
  at_row_ = row;
  at_column_ = column;
}

std::string TerminalScreen::style_bytes(const CellStyle& style) const {
  if (pen_known_ && style == pen_) return {};
  auto codes_from = [&style](const CellStyle& from) {
    std::string codes;
    auto add = [&codes](int code) {
      if (!codes.empty()) codes += ';';
      append_number(codes, code);
    };
    if (style.bold != from.bold) add(style.bold ? 1 : 22);
    if (style.underline != from.underline) add(style.underline ? 4 : 24);
    if (style.blink != from.blink) add(style.blink ? 5 : 25);
    if (style.reverse != from.reverse) add(style.reverse ? 7 : 27);
    if (style.foreground != from.foreground) {
      int f = style.foreground;
      add(f < 0 ? 39 : f < 8 ? 30 + f : 90 + f - 8);
    }
    if (style.background != from.background) {
      int b = style.background;
      add(b < 0 ? 49 : b < 8 ? 40 + b : 100 + b - 8);
    }
    return codes;
  };
  // A reset and the codes from the default, or the codes that change: the
  // shorter.
  std::string reset = codes_from(CellStyle{});
  reset = reset.empty() ? "0" : "0;" + reset;
  std::string codes = reset;
  if (pen_known_) {
    std::string changed = codes_from(pen_);
    if (changed.size() <= codes.size()) codes = changed;
  }
  return "\x1b[" + codes + "m";
}

void TerminalScreen::set_style(std::string& out, const CellStyle& style) {
  out += style_bytes(style);
  pen_ = style;
  pen_known_ = true;
}

}  // namespace host
