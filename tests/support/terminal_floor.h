#pragma once
// The floor of a screen update: the fewest bytes an xterm-like terminal needs
// to turn what it shows into the next frame when only the cells that change
// are written, with the cheapest cursor moves (CUP, CUF, CUB, CUD, CHA, CR,
// LF), erases in the pen's background (EL, ECH, and ED for a first frame),
// repeats (REP, of a character written as one byte) and colour changes
// (SGR, the shorter of the changed codes and a reset with the wanted ones),
// and, for rows that moved, one scroll of a region that is already set (SU
// or SD). Cells are reached left to right within a row and rows top to
// bottom. A blank shows only its background, so any foreground draws it.
//
// The update is found by a search over the whole model (pen, cursor column
// and what an erase left, cell by cell), not by a rule of thumb, so that the
// front end's bytes can be held against it. Starting pens are free and the
// cursor's place at the start is unknown, as the terminal's state is when
// nothing is assumed about the frame before.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/terminal_screen.h"
#include "platform/cp437.h"

namespace testing_support {

struct FloorTerminal {
  int colours = 16;
  bool erase_in_pen = true;  // bce: erases fill with the pen's background
  bool repeat = true;        // REP, for a character of one byte
  bool scroll = true;        // a scroll region with SU and SD
};

class TerminalFloor {
 public:
  static constexpr int kRows = platform::kScreenRows;
  static constexpr int kColumns = platform::kScreenColumns;

  explicit TerminalFloor(FloorTerminal terminal = {}) : t_(terminal) {}

  // The first frame on a screen whose content is unknown: a clear in the
  // best background, then the cells, and the cursor's visibility.
  long first_frame(const host::Frame& frame) const {
    Picture want = looks_of(frame);
    std::vector<int8_t> backgrounds = {-1};
    if (t_.erase_in_pen) {
      for (uint32_t look : want) {
        if (is_blank(look)) backgrounds.push_back(blank_background(look));
      }
    }
    std::sort(backgrounds.begin(), backgrounds.end());
    backgrounds.erase(std::unique(backgrounds.begin(), backgrounds.end()), backgrounds.end());
    long best = kInfinite;
    for (int8_t b : backgrounds) {
      host::CellStyle pen;
      pen.background = b;
      Picture have;
      have.fill(blank_look(b));
      long cost = sgr_cost(host::CellStyle{}, pen) + 4;  // CSI 2 J
      cost += cells_cost(have, want, {pen});
      best = std::min(best, cost);
    }
    return best + cursor_cost(frame, -1);
  }

  // A row of updates, each from the frame before: their bytes, with the
  // scroll region set once for each run of scrolls in the same region.
  long updates(const std::vector<host::Frame>& frames) const {
    long total = 0;
    int top = -1, bottom = -1;
    for (size_t i = 1; i < frames.size(); ++i) {
      Region used;
      total += update(frames[i - 1], frames[i], &used);
      if (used.top >= 0 && (used.top != top || used.bottom != bottom)) {
        total += 4 + digits(used.top + 1) + digits(used.bottom + 1);  // CSI t ; b r
        top = used.top;
        bottom = used.bottom;
      }
    }
    return total;
  }

  struct Region {
    int top = -1, bottom = -1;  // -1: no scroll
  };

  // From one frame to the next, scrolling a block of rows where that is
  // cheaper, in a region taken to be set already (`scrolled` says which).
  long update(const host::Frame& from, const host::Frame& to, Region* scrolled = nullptr) const {
    Picture have = looks_of(from), want = looks_of(to);
    std::vector<host::CellStyle> pens = pens_of(to);
    long best = cells_cost(have, want, pens);
    if (t_.scroll) {
      // Rank every region and shift by a bound row by row, then price the
      // best few whole.
      std::vector<int8_t> opened = blank_backgrounds(want);
      if (opened.empty()) opened.push_back(-1);
      struct Candidate {
        long bound;
        int top, bottom, shift;
        int8_t background;
      };
      std::vector<Candidate> candidates;
      // bound[r][s]: row r drawn over old row s, or over an opened blank
      // line (s = kRows + the background's place in `opened`).
      std::vector<std::vector<long>> bound(kRows, std::vector<long>(kRows + opened.size()));
      for (int r = 0; r < kRows; ++r) {
        for (int s = 0; s < kRows; ++s) bound[size_t(r)][size_t(s)] = row_alone_cost(&have[size_t(s * kColumns)], want, r, pens);
        for (size_t b = 0; b < opened.size(); ++b) {
          std::array<uint32_t, kColumns> blank;
          blank.fill(blank_look(opened[b]));
          bound[size_t(r)][size_t(kRows) + b] = row_alone_cost(blank.data(), want, r, pens);
        }
      }
      for (size_t b = 0; b < opened.size(); ++b) {
        for (int top = 0; top < kRows; ++top) {
          for (int bottom = top + 1; bottom < kRows; ++bottom) {
            for (int shift = -(bottom - top); shift <= bottom - top; ++shift) {
              if (shift == 0) continue;
              long sum = scroll_cost(shift);
              for (int r = 0; r < kRows; ++r) {
                int source = r;
                if (r >= top && r <= bottom) {
                  source = r + shift;
                  if (source < top || source > bottom) source = kRows + int(b);
                }
                sum += bound[size_t(r)][size_t(source)];
              }
              candidates.push_back({sum, top, bottom, shift, opened[b]});
            }
          }
        }
      }
      std::sort(candidates.begin(), candidates.end(),
                [](const Candidate& a, const Candidate& b) { return a.bound < b.bound; });
      for (size_t i = 0; i < candidates.size() && i < 8; ++i) {
        const Candidate& c = candidates[i];
        if (c.bound >= best) break;
        Picture moved = have;
        for (int r = c.top; r <= c.bottom; ++r) {
          int source = r + c.shift;
          for (int col = 0; col < kColumns; ++col) {
            moved[size_t(r * kColumns + col)] = source >= c.top && source <= c.bottom
                                                    ? have[size_t(source * kColumns + col)]
                                                    : blank_look(c.background);
          }
        }
        long cost = scroll_cost(c.shift) + cells_cost(moved, want, pens);
        if (cost < best) {
          best = cost;
          if (scrolled) *scrolled = {c.top, c.bottom};
        }
      }
    }
    return best + cursor_cost(to, from.cursor == host::CursorShape::hidden ? 0 : 1);
  }

 private:
  using Picture = std::array<uint32_t, kRows * kColumns>;
  static constexpr long kInfinite = std::numeric_limits<long>::max() / 4;
  static constexpr uint32_t kBlank = 0x80000000u;

  static bool is_blank(uint32_t look) { return (look & kBlank) != 0; }
  static uint32_t blank_look(int8_t background) { return kBlank | uint8_t(background); }
  static int8_t blank_background(uint32_t look) { return int8_t(uint8_t(look)); }

  host::CellStyle style_of_attribute(uint8_t attribute, bool mono) const {
    return mono ? host::mono_style(attribute) : host::colour_style(attribute, t_.colours);
  }

  // What a cell shows: a blank in a background, or a character in a style.
  uint32_t look_of(uint16_t cell, bool mono) const {
    uint8_t ch = uint8_t(cell), attribute = uint8_t(cell >> 8);
    host::CellStyle s = style_of_attribute(attribute, mono);
    if (s.hidden) return blank_look(-1);
    bool blank_character = ch == 0x00 || ch == 0x20;
    if (blank_character && !s.reverse && !s.underline) return blank_look(s.background);
    return uint32_t(cell) | (mono ? 0x10000u : 0u);
  }

  Picture looks_of(const host::Frame& f) const {
    Picture p;
    for (size_t i = 0; i < p.size(); ++i) p[i] = look_of(f.cells[i], f.mono);
    return p;
  }

  host::CellStyle style_of_look(uint32_t look) const {
    return style_of_attribute(uint8_t(look >> 8), (look & 0x10000u) != 0);
  }

  static int glyph_bytes(uint32_t look) {
    if (is_blank(look)) return 1;
    std::string s;
    uint8_t ch = uint8_t(look);
    platform::append_utf8(s, platform::cp437_to_unicode(ch));
    return int(s.size());
  }

  static bool fits(const host::CellStyle& pen, uint32_t look, const TerminalFloor& self) {
    if (is_blank(look)) {
      return pen.background == blank_background(look) && !pen.reverse && !pen.underline;
    }
    return pen == self.style_of_look(look);
  }

  static int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }
  // CSI n C and its kin: the count is left out when it is 1.
  static long counted(int n) { return n == 1 ? 3 : 3 + digits(n); }
  static long scroll_cost(int shift) { return counted(std::abs(shift)); }

  static int code_length(int code) { return code >= 100 ? 3 : code >= 10 ? 2 : 1; }
  static std::vector<int> codes_between(const host::CellStyle& p, const host::CellStyle& q) {
    std::vector<int> codes;
    if (p.bold != q.bold) codes.push_back(q.bold ? 1 : 22);
    if (p.underline != q.underline) codes.push_back(q.underline ? 4 : 24);
    if (p.blink != q.blink) codes.push_back(q.blink ? 5 : 25);
    if (p.reverse != q.reverse) codes.push_back(q.reverse ? 7 : 27);
    if (p.foreground != q.foreground) {
      int f = q.foreground;
      codes.push_back(f < 0 ? 39 : f < 8 ? 30 + f : 90 + f - 8);
    }
    if (p.background != q.background) {
      int b = q.background;
      codes.push_back(b < 0 ? 49 : b < 8 ? 40 + b : 100 + b - 8);
    }
    return codes;
  }
  static long sgr_cost(const host::CellStyle& p, const host::CellStyle& q) {
    if (p == q) return 0;
    auto length = [](const std::vector<int>& codes) {
      long n = 3 + long(codes.size()) - 1;
      for (int c : codes) n += code_length(c);
      return codes.empty() ? 3 : n;  // CSI m alone resets
    };
    long changed = length(codes_between(p, q));
    std::vector<int> reset = codes_between(host::CellStyle{}, q);
    reset.insert(reset.begin(), 0);
    return std::min(changed, length(reset));
  }

  // Moving the cursor from (row, column) to (to_row, to_column); row -1 is
  // an unknown place, column kColumns the pending wrap after a row's last cell.
  static long move_cost(int row, int column, int to_row, int to_column) {
    long cup = 3 + (to_row > 0 ? digits(to_row + 1) : 0) +
               (to_column > 0 ? 1 + digits(to_column + 1) : 0);
    if (to_row == 0 && to_column > 0) cup = 4 + digits(to_column + 1);  // CSI ; c H
    if (row < 0) return cup;
    if (row == to_row && column == to_column) return 0;
    long vertical = 0;
    int down = to_row - row;
    if (down < 0) vertical = counted(-down);  // CUU
    if (down > 0) vertical = std::min<long>(down, counted(down));  // LF or CUD
    long horizontal;
    long cha = 3 + (to_column > 0 ? digits(to_column + 1) : 0);
    long from_left = to_column == 0 ? 1 : 1 + counted(to_column);  // CR, CUF
    if (column >= kColumns) {
      horizontal = std::min(from_left, cha);
      // LF after the last cell of a row keeps the pending wrap's column on
      // some terminals: a CR comes first there.
      if (down > 0) vertical = std::min<long>(down, counted(down));
    } else if (to_column == column) {
      horizontal = 0;
    } else if (to_column > column) {
      horizontal = std::min({counted(to_column - column), from_left, cha});
    } else {
      horizontal = std::min({counted(column - to_column), from_left, cha});
    }
    return std::min(cup, vertical + horizontal);
  }

  // Hiding or showing the cursor (CSI ? 25 l or h) and placing it; `was`
  // is -1 when its visibility is unknown, else whether it showed.
  static long cursor_cost(const host::Frame& to, int was) {
    if (to.cursor == host::CursorShape::hidden) return was != 0 ? 6 : 0;
    return move_cost(-1, -1, to.cursor_row, to.cursor_column) + (was != 1 ? 6 : 0);
  }

  std::vector<int8_t> blank_backgrounds(const Picture& want) const {
    std::vector<int8_t> out;
    for (uint32_t look : want) {
      if (is_blank(look)) out.push_back(blank_background(look));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

  // Every pen worth holding for the frame: its styles, and each of them
  // (and the default) with the background of a blank the frame shows.
  std::vector<host::CellStyle> pens_of(const host::Frame& f) const {
    Picture want = looks_of(f);
    std::vector<host::CellStyle> styles = {host::CellStyle{}};
    for (uint32_t look : want) {
      if (!is_blank(look)) add_unique(styles, style_of_look(look));
    }
    std::vector<host::CellStyle> pens = styles;
    for (int8_t b : blank_backgrounds(want)) {
      for (host::CellStyle s : styles) {
        s.background = b;
        s.reverse = s.underline = false;
        add_unique(pens, s);
      }
    }
    return pens;
  }
  static void add_unique(std::vector<host::CellStyle>& v, const host::CellStyle& s) {
    if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
  }

  // One row's best price entered by an absolute move with a free pen: a
  // bound for ranking scrolls.
  long row_alone_cost(const uint32_t* have_row, const Picture& want, int row,
                      const std::vector<host::CellStyle>& pens) const {
    std::vector<Entry> start;
    for (const host::CellStyle& p : pens) start.push_back({p, -1, -1, 0});
    long best = kInfinite;
    for (const Entry& e : row_costs(have_row, &want[size_t(row * kColumns)], row, pens, start))
      best = std::min(best, e.cost);
    return best;
  }

  // Where a row's drawing leaves the terminal: pen, cursor and the price.
  struct Entry {
    host::CellStyle pen;
    int row, column;
    long cost;
  };

  // The rows top to bottom, each priced from every state the rows above
  // can leave.
  long cells_cost(const Picture& have, const Picture& want,
                  const std::vector<host::CellStyle>& start_pens) const {
    std::vector<host::CellStyle> pens = start_pens;
    for (uint32_t look : want) {
      if (!is_blank(look)) add_unique(pens, style_of_look(look));
    }
    for (int8_t b : blank_backgrounds(want)) {
      std::vector<host::CellStyle> more = pens;
      for (host::CellStyle s : more) {
        s.background = b;
        s.reverse = s.underline = false;
        add_unique(pens, s);
      }
    }
    std::vector<Entry> states;
    for (const host::CellStyle& p : start_pens) states.push_back({p, -1, -1, 0});
    for (int r = 0; r < kRows; ++r) {
      const uint32_t* h = &have[size_t(r * kColumns)];
      const uint32_t* w = &want[size_t(r * kColumns)];
      if (std::equal(h, h + kColumns, w)) continue;
      states = row_costs(h, w, r, pens, states);
    }
    long best = kInfinite;
    for (const Entry& e : states) best = std::min(best, e.cost);
    return best;
  }

  // The cheapest ways through one row from the given states: the states it
  // can end in, one per pen and column, with their prices.
  std::vector<Entry> row_costs(const uint32_t* h, const uint32_t* w, int row,
                               const std::vector<host::CellStyle>& all_pens,
                               const std::vector<Entry>& from) const {
    // The pens that matter here: those coming in and those of the row.
    std::vector<host::CellStyle> pens;
    for (const Entry& e : from) add_unique(pens, e.pen);
    for (const host::CellStyle& p : all_pens) {
      bool used = false;
      for (int c = 0; c < kColumns && !used; ++c) used = fits(p, w[c], *this);
      if (used) add_unique(pens, p);
    }
    const int P = int(pens.size());
    // Erase states: 0 none, k > 0: the cells from here on are blanks of the
    // k-th background an erase can leave.
    std::vector<int8_t> erased;
    for (const host::CellStyle& p : pens) {
      if ((t_.erase_in_pen || p.background < 0) &&
          std::find(erased.begin(), erased.end(), p.background) == erased.end())
        erased.push_back(p.background);
    }
    const int E = 1 + int(erased.size());
    auto current = [&](int c, int e) { return e == 0 ? h[c] : blank_look(erased[size_t(e - 1)]); };
    // The next cell from c on that is wrong under erase state e.
    std::vector<int> next_wrong(size_t((kColumns + 1) * E));
    for (int e = 0; e < E; ++e) {
      int next = kColumns;
      next_wrong[size_t(kColumns * E + e)] = kColumns;
      for (int c = kColumns - 1; c >= 0; --c) {
        if (current(c, e) != w[c]) next = c;
        next_wrong[size_t(c * E + e)] = next;
      }
    }
    // The run of equal wanted looks from c.
    std::vector<int> run_end(kColumns);
    for (int c = kColumns - 1; c >= 0; --c)
      run_end[size_t(c)] = c + 1 < kColumns && w[c + 1] == w[c] ? run_end[size_t(c + 1)] : c + 1;

    auto index = [&](int x, int p, int e) { return size_t((x * P + p) * E + e); };
    std::vector<long> cost(size_t((kColumns + 1) * P * E), kInfinite);
    auto relax = [&](int x, int p, int e, long c) {
      long& slot = cost[index(x, p, e)];
      slot = std::min(slot, c);
    };
    auto pen_index = [&](const host::CellStyle& s) {
      return int(std::find(pens.begin(), pens.end(), s) - pens.begin());
    };
    // Entering the row: at its first wrong cell or at column 0.
    int first = next_wrong[0];
    for (const Entry& in : from) {
      int p = pen_index(in.pen);
      for (int x : {0, first}) relax(x, p, 0, in.cost + move_cost(in.row, in.column, row, x));
    }
    std::vector<long> end_cost(size_t((kColumns + 1) * P), kInfinite);
    auto finish = [&](int x, int p, long c) {
      long& slot = end_cost[size_t(x * P + p)];
      slot = std::min(slot, c);
    };
    for (int x = 0; x <= kColumns; ++x) {
      // EL first: it leaves the cursor where it is, in a state of its own.
      for (int p = 0; p < P && x < kColumns; ++p) {
        for (int e = 0; e < E; ++e) {
          long c = cost[index(x, p, e)];
          if (c >= kInfinite) continue;
          for (int q = 0; q < P; ++q) {
            const host::CellStyle& ink = pens[size_t(q)];
            if (!t_.erase_in_pen && ink.background >= 0) continue;
            int k = int(std::find(erased.begin(), erased.end(), ink.background) - erased.begin()) + 1;
            if (k != e) relax(x, q, k, c + sgr_cost(pens[size_t(p)], ink) + 3);  // CSI K
          }
        }
      }
      for (int p = 0; p < P; ++p) {
        for (int e = 0; e < E; ++e) {
          long c = cost[index(x, p, e)];
          if (c >= kInfinite) continue;
          int y = next_wrong[size_t(x * E + e)];
          if (y >= kColumns) {
            finish(x, p, c);
            continue;
          }
          if (y > x) relax(y, p, e, c + counted(y - x));  // CUF to the next wrong cell
          uint32_t look = w[x];
          const host::CellStyle& pen = pens[size_t(p)];
          int end = run_end[size_t(x)];
          int last_wrong = x;
          for (int k = x + 1; k < end; ++k) {
            if (current(k, e) != w[k]) last_wrong = k;
          }
          for (int q = 0; q < P; ++q) {
            const host::CellStyle& ink = pens[size_t(q)];
            if (!fits(ink, look, *this)) continue;
            long set = c + sgr_cost(pen, ink);
            // The cell written, and REP along its run (to the run's end or
            // to its last wrong cell).
            long base = set + glyph_bytes(look);
            relax(x + 1, q, e, base);
            if (t_.repeat && glyph_bytes(look) == 1) {
              for (int stop : {end, last_wrong + 1}) {
                if (stop > x + 1) relax(stop, q, e, base + counted(stop - x - 1));
              }
            }
            // ECH over the run of this blank, then on to the next wrong cell.
            if (is_blank(look) && (t_.erase_in_pen || ink.background < 0)) {
              int after = next_wrong[size_t(end * E + e)];
              long erase = set + counted(end - x);
              if (after >= kColumns) {
                finish(x, q, erase);
              } else {
                relax(after, q, e, erase + counted(after - x));
              }
            }
          }
        }
      }
    }
    std::vector<Entry> out;
    for (int x = 0; x <= kColumns; ++x) {
      for (int p = 0; p < P; ++p) {
        long c = end_cost[size_t(x * P + p)];
        if (c < kInfinite) out.push_back({pens[size_t(p)], row, x, c});
      }
    }
    return out;
  }

  FloorTerminal t_;
};

}  // namespace testing_support
