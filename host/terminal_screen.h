#pragma once
// The PC's text screen on a character terminal: how an attribute looks there
// (colour_style, mono_style) and the bytes that bring the terminal from what
// it shows to a new frame (TerminalScreen). Output is the control sequences
// of ECMA-48 terminals (xterm and its kin) and the characters in UTF-8, or,
// where the locale is not UTF-8, in ASCII and the terminal's alternate
// character set (narrow_glyphs.h); what a terminal lacks is switched off in
// TerminalTraits.

#include <array>
#include <cstdint>
#include <string>

#include "platform/bios/video.h"

namespace host {

// Colours in the terminal's numbering (ANSI: 0 black, 1 red, 2 green,
// 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8-15 their bright forms),
// -1 for the terminal's own default.
struct CellStyle {
  int8_t foreground = -1;
  int8_t background = -1;
  bool bold = false, blink = false, underline = false, reverse = false;
  bool hidden = false;  // nothing shows: the cell is written as a blank
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// Colour modes: foreground 0-15, background 0-7, bit 7 blinking. A terminal
// with fewer than 16 colours shows the bright foregrounds as bold; one with
// none at all (colours 0) a light background as reverse.
CellStyle colour_style(uint8_t attribute, int colours);
// Mode 7: normal, bright, reverse, underline (foreground 1), blink, and the
// attributes that show nothing.
CellStyle mono_style(uint8_t attribute);

enum class CursorShape { hidden, underline, block };
// The BIOS cursor shape word (start line high, end line low).
CursorShape cursor_shape_for(uint16_t shape);

struct Frame {
  // The display page as the adapter reads it: character low, attribute high.
  std::array<uint16_t, platform::kScreenRows * platform::kScreenColumns> cells{};
  bool mono = false;
  int cursor_row = 0, cursor_column = 0;
  CursorShape cursor = CursorShape::underline;
  friend bool operator==(const Frame&, const Frame&) = default;
};

// DECSCUSR 0: the terminal's own cursor, as its user set it up.
inline constexpr const char* kCursorStyleReset = "\x1b[0 q";

struct TerminalTraits {
  int colours = 8;
  bool scroll_region = true;     // DECSTBM, so a shifted block of rows scrolls
  bool scroll_by_count = false;  // SU and SD scroll the region without moving the cursor
  bool erase_in_pen = false;     // back colour erase: opened lines take the pen's background
  bool erase_characters = false; // ECH
  bool erase_to_line_end = false;  // EL
  bool repeat = false;           // REP repeats the last character, one written as a byte
  bool margin_trap = false;      // auto margins without the VT100's deferred wrap
  bool cursor_style = false;     // DECSCUSR
  std::string hide_cursor = "\x1b[?25l";
  std::string show_cursor = "\x1b[?25h";
  // Characters in UTF-8, or else one byte each below 80h: the terminal's
  // alternate characters (acsc pairs, entered and left with the two
  // sequences) where it has them, ASCII otherwise.
  bool utf8 = true;
  std::string alternate_chars, enter_alternate_chars, exit_alternate_chars;
};

// Only the cells that change go out, each run of them in the cheapest form
// the terminal has: blanks in the background the pen has where it erases in
// it (a first frame cleared in the background most of its blanks show, EL
// and ECH), a run of one character written as one byte by REP, and rows
// that moved by scrolling a region, which stays set for the next frame that
// scrolls it.
// A scroll of the rows top..bottom by shift rows: up for a positive shift,
// the picture of row r + shift coming to row r.
struct ScrollPlan {
  int shift = 0, top = 0, bottom = 0;
};

class TerminalScreen {
 public:
  explicit TerminalScreen(TerminalTraits traits);

  // The terminal's size; a change redraws everything.
  void resize(int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // What the terminal shows is unknown (after a stop, say): redraw it all.
  void invalidate() { full_ = true; }
  bool needs_full_redraw() const { return full_; }

  // The bytes that turn the terminal's picture into the frame; empty when
  // the terminal shows it already.
  std::string update(const Frame& frame);

  // Whether the terminal's cursor has a shape of the program's (a block)
  // rather than its own; kCursorStyleReset gives it its own again.
  bool cursor_shaped() const { return shaped_; }
  // The terminal's cursor was given its own shape back (on a stop).
  void cursor_given_back() { shaped_ = false; }

  // Once the program has ended and the terminal's own screen is back: the
  // frame's rows down to the cursor's, in their colours, with the blanks
  // that end them left out, each ending in CR LF, so that what comes next
  // (the shell's prompt) follows them as on the PC. Empty when those rows
  // show nothing.
  std::string leave_behind(const Frame& frame);

 private:
  static constexpr uint32_t kUnknown = 0xFFFFFFFF;
  // A cell that shows a blank, in the background of the low byte (FFh: the
  // terminal's default), whatever character and foreground made it: a
  // blank's foreground never shows, so any pen of its background draws it.
  static constexpr uint32_t kBlank = 0xFFFFFE00;
  // Shadows and wanted frames hold looks: kBlank forms, or the cell itself
  // (with 10000h in mode 7) for one that shows a character.
  using Shadow = std::array<uint32_t, platform::kScreenRows * platform::kScreenColumns>;

  static bool is_blank(uint32_t look) { return (look & 0xFFFFFF00u) == kBlank; }
  static uint32_t blank_look(int8_t background) { return kBlank | uint8_t(background); }
  static int8_t blank_background(uint32_t look) { return int8_t(uint8_t(look)); }
  uint32_t look_of(uint16_t cell, bool mono) const;
  const CellStyle& style_of(uint32_t look) const;

  void clear_screen(std::string& out, const Shadow& want, int rows, int columns);
  void draw_notice(std::string& out);
  void scroll_where_it_pays(std::string& out, const Shadow& want, int rows);
  void send_scroll(std::string& out, const ScrollPlan& plan);
  void shift_shadow(const ScrollPlan& plan, uint32_t opened);
  uint32_t opened_blank() const;
  void draw_row(std::string& out, const Shadow& want, int row, int columns);
  // A run of one look from `start` to `end`; `last` its last wrong cell,
  // `next` the next wrong cell after it.
  struct Run {
    uint32_t look;
    int start, end, last, next;
  };
  enum class RunWay { write, repeat, erase_characters, erase_line };
  void reach_cell(std::string& out, const uint32_t* want_row, int row, int c);
  RunWay cheapest_way(const Run& run, size_t set, int columns) const;
  void put_look(std::string& out, uint32_t look);
  void leave_alternate_chars(std::string& out);
  size_t glyph_length(uint32_t look) const;
  void place_cursor(std::string& out, const Frame& frame, int rows, int columns);
  // The cheapest bytes that take the cursor from where it is to the cell.
  std::string move_bytes(int row, int column) const;
  void move_to(std::string& out, int row, int column);
  // Whether line feeds from row `from` down to row `to` only move the cursor.
  bool line_feeds_move(int from, int to) const;
  // The pen a look is drawn in: its style, or for a blank the pen as it is
  // with the blank's background (`next` is the look the row goes on with,
  // whose style is taken when it fits the blank too).
  CellStyle pen_for(uint32_t look, uint32_t next) const;
  bool pen_fits(uint32_t look) const;
  std::string style_bytes(const CellStyle& style) const;
  void set_style(std::string& out, const CellStyle& style);

  TerminalTraits traits_;
  int rows_ = platform::kScreenRows, columns_ = platform::kScreenColumns;
  bool full_ = true;
  Shadow shadow_{};
  // The terminal's pen, cursor, scroll region and cursor look as far as
  // they are known.
  CellStyle pen_;
  bool pen_known_ = false;
  int at_row_ = -1, at_column_ = -1;  // column 80 after the last cell of a row
  int region_top_ = -1, region_bottom_ = -1;  // -1: unknown
  int cursor_visible_ = -1;           // -1 unknown, 0 hidden, 1 shown
  bool shaped_ = false;               // a block sent, and not taken back
  std::array<std::array<char, 4>, 256> glyphs_{};
  std::array<uint8_t, 256> glyph_lengths_{};
  std::array<bool, 256> alternate_{};  // drawn from the alternate character set
  bool in_alternate_ = false;
  // Per attribute, colour modes then mode 7: its style, and the look of a
  // blank character in it (0 when a blank in it shows more than its
  // background: reverse or underlined).
  std::array<CellStyle, 512> styles_{};
  std::array<uint32_t, 512> blank_looks_{};
  std::array<bool, 512> hidden_{};
};

}  // namespace host
