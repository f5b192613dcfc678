#include "interp/modules/big_letters.h"

#include <algorithm>
#include <optional>

#include "interp/core/big_font.h"
#include "interp/core/fields.h"
#include "interp/core/layout.h"
#include "interp/core/retrace.h"
#include "interp/modules/text_output.h"
#include "platform/bios/video.h"
#include "platform/dos/dos_calls.h"

namespace interp {

namespace L = layout;
namespace F = big_font;

namespace {

constexpr uint8_t kFontHeights[5] = {3, 5, 7, 3, 6};
// The row buffer: the tallest font's rows, each a screen row wide.
constexpr int kBufferRows = 7;
constexpr int kBufferColumns = platform::kScreenColumns;
static_assert(kBufferRows * kBufferColumns == L::kRowBufferSize);

// The working state of one big-letter command; nothing of it outlives the
// line.
struct BigText {
  Engine& e;
  uint16_t text = 0;        // next character of the text
  uint16_t render = 0;      // RowBuffer column of the next glyph
  uint16_t glyph_width = 0;
  uint16_t search_start = 0, search_length = 0;
  uint16_t spacing = 0;
  uint16_t height = 0;
  uint8_t line_style = 0;

  EngineState& s() { return e.state(); }
  uint16_t buffer() { return s().get(L::kRowBufferPos); }
  uint8_t cell(int row, int column) { return s().byte(uint16_t(buffer() + row * kBufferColumns + column)); }
  // The RowBuffer holds 7 rows of 80 cells; a glyph cell outside it is
  // dropped, so neither a long text nor a font drawn taller or wider than
  // the buffer can write past it into the LineWorkBuffer.
  void store(int row, int column, uint8_t c) {
    if (row < kBufferRows && column < kBufferColumns) s().set_byte(uint16_t(buffer() + row * kBufferColumns + column), c);
  }

  void read_text_size() {
    uint8_t previous = s().get(L::kTextSize);
    uint8_t size = uint8_t(parse_field(e, previous, previous).value);
    if (size == 0 || size > 14) size = 3;
    s().set(L::kTextSize, size);
  }

  void map_text_size() {
    uint8_t size = s().get(L::kTextSize);
    line_style = 0;
    spacing = 0;
    s().set(L::kShadowFlag, 0);
    if (size >= 9) {
      size = uint8_t(size - 5);
      for (;;) {
        ++line_style;
        if (size <= 5) break;
        size = uint8_t(size - 2);
      }
    } else if (size < 6) {
      return;
    } else {
      if (s().display_segment() != platform::kMonoSegment) s().set(L::kShadowFlag, 1);
      size = uint8_t(size - 5);
    }
    uint8_t text_colour = s().variable_low(kTextColourVar);
    uint8_t accent = s().variable_low(kAccentColourVar);
    s().set(L::kShadowOnBackground, uint8_t((text_colour & 0xF0) + (accent >> 4)));
    s().set(L::kTextOnShadow, uint8_t((text_colour & 0x0F) + (accent & 0xF0)));
    s().set(L::kTextSize, size);
  }

  bool find_font() {
    uint8_t font = s().get(L::kTextSize);
    if (font < 1 || font > 5 || (s().get(L::kFontMask) & (1u << (font - 1))) == 0) return false;
    // The FontTable has no entry for font 5, and an entry of 0 is a font the
    // image does not carry: both count as absent.
    if (font > L::kFontCount) return false;
    uint16_t block = s().get(L::kFontTable.at(font - 1));
    if (block == 0) return false;
    uint16_t length = s().word(block);
    if (length < F::kLengthBytes) return false;
    if (font >= 4) spacing = 1;
    search_start = uint16_t(block + F::kLengthBytes);
    search_length = uint16_t(length - F::kLengthBytes);
    height = kFontHeights[font - 1];
    return true;
  }

  void clear_glyph_buffer() {
    for (int i = 0; i < kBufferRows * kBufferColumns; ++i) s().set_byte(uint16_t(buffer() + i), 0x20);
    render = 0;
  }

  uint8_t record_byte(uint16_t i) { return s().byte(uint16_t(search_start + i)); }
  static uint8_t drawn_character(uint8_t cell) { return cell == F::kTabCell ? F::kTabCellDraws : cell; }

  // The index of the byte after the record key of c, if the font has one.
  // Keys are bytes below 7Bh; a character from 7Bh up would also meet the
  // cell codes inside the glyphs, so it matches only right after a byte 7Ah
  // (the one place such a byte can follow a key), never in the middle of
  // another glyph.
  std::optional<uint16_t> find_glyph(uint8_t c) {
    for (uint16_t i = 0; i < search_length; ++i) {
      if (record_byte(i) != c) continue;
      if (c >= F::kFirstCellCode && (i == 0 || record_byte(uint16_t(i - 1)) != F::kLastKey)) continue;
      return uint16_t(i + 1);
    }
    return std::nullopt;
  }

  bool render_glyph() {
    uint8_t c = s().byte(text);
    if (c == 0) return false;
    ++text;
    std::optional<uint16_t> at;
    if (c != 0x20) {
      at = find_glyph(c);
      if (!at && c >= 'a' && c <= 'z') at = find_glyph(uint8_t(c & 0xDF));
    }
    if (!at) {
      render = uint16_t(render + 2);
      return true;
    }
    uint16_t i = *at;
    int row = 0;
    while (i < search_length && record_byte(i) == F::kRowSkip) {
      ++row;
      ++i;
    }
    int column = render;
    glyph_width = 1;
    for (; i < search_length; ++i) {
      uint8_t b = record_byte(i);
      if (b < F::kFirstCellCode) break;
      if (b >= F::kFirstDrawnCell) {
        store(row, column++, substitute_line_style(drawn_character(b), line_style));
        continue;
      }
      uint8_t ch = uint8_t(b + F::kRowEndOffset);
      store(row, column++, substitute_line_style(drawn_character(ch), line_style));
      glyph_width = std::max<uint16_t>(glyph_width, uint16_t(column - render));
      ++row;
      column = render;
    }
    render = uint16_t(render + glyph_width + spacing);
    return true;
  }

  void wait_frame() {
    if (s().display_segment() != platform::kMonoSegment) {
      wait_vertical_retrace(e);
      return;
    }
    // In mode 7 a frame lasts until the DOS clock shows a new reading.
    platform::dos::Time first = platform::dos::get_time(e.machine());
    platform::dos::Time now;
    do {
      now = platform::dos::get_time(e.machine());
    } while (now.second == first.second && now.hundredths == first.hundredths);
  }
};

}  // namespace

uint8_t substitute_line_style(uint8_t c, uint8_t style) {
  if (style == 0 || style > 3) return c;
  for (int i = 0; i < 11; ++i) {
    if (kLineStyleTable[i] == c) return kLineStyleTable[12 + 11 * (style - 1) + i];
  }
  return c;
}

void cmd_big_text(Engine& e) {
  BigText b{e};
  EngineState& s = e.state();
  parse_row_col(e);
  b.read_text_size();
  b.text = s.argument_pointer();
  b.map_text_size();
  if (!b.find_font()) return;
  b.clear_glyph_buffer();
  while (b.render_glyph()) {
  }
  // Each row ends at the cells used; a block wider than a row keeps its
  // first 79 cells, so the NUL stays inside the row.
  int end = std::min<int>(b.render, kBufferColumns - 1);
  for (int r = 0; r < kBufferRows; ++r) b.store(r, end, 0);
  for (int r = 0; r < kBufferRows; ++r) {
    bool drawn = false;
    for (int c = 0; c < end && !drawn; ++c) drawn = b.cell(r, c) != 0x20;
    if (drawn && e.links().put_text) {
      s.set(L::kOutputText, uint16_t(b.buffer() + r * kBufferColumns));
      e.links().put_text(e);
    }
    s.set(L::kOutputRow, uint8_t(s.get(L::kOutputRow) + 1));
  }
  s.set(L::kOutputRow, s.variable_low('B'));
}

void cmd_marquee(Engine& e) {
  BigText b{e};
  EngineState& s = e.state();
  parse_row_col(e);
  ScreenRect w = current_window(s);
  uint8_t width = uint8_t(parse_field(e, s.get(L::kCurrentWidth), uint8_t(w.width - 1)).value);
  s.set(L::kCurrentWidth, width);
  if (s.variable_low('C') == 0xFF) s.set_variable_low('C', width > w.width ? 0 : uint8_t((w.width - width) / 2));
  b.read_text_size();
  b.read_text_size();
  b.text = s.argument_pointer();
  b.map_text_size();
  if (!b.find_font()) return;

  // The band is cut at the screen's right edge and bottom row: letters then
  // come in at the last column of the screen, and no cell outside the
  // TextScreen is read or written.
  platform::Memory& mem = e.memory();
  uint16_t screen = s.display_segment();
  int top = w.top + s.get(L::kOutputRow);
  int origin = w.left + s.variable_low('C');
  int entry = std::min(origin + int(width), platform::kScreenColumns - 1);
  int rows = std::min(int(b.height), platform::kScreenRows - top);
  auto at = [](int row, int column) { return uint16_t((row * platform::kScreenColumns + column) * 2); };
  bool visible = origin < platform::kScreenColumns && rows > 0;

  for (;;) {
    b.clear_glyph_buffer();
    if (!b.render_glyph()) break;
    for (uint16_t step = 0; step < b.render; ++step) {
      b.wait_frame();
      if (visible) {
        for (int r = 0; r < rows; ++r) {
          for (int x = origin; x < entry; ++x) mem.write16(screen, at(top + r, x), mem.read16(screen, at(top + r, x + 1)));
          Cell cell = map_shadow_glyph(s, b.cell(r, 0));
          mem.write8(screen, at(top + r, entry), cell.character);
          mem.write8(screen, uint16_t(at(top + r, entry) + 1), cell.attribute);
        }
      }
      for (int r = 0; r < kBufferRows; ++r) {
        for (int c = 0; c + 1 < kBufferColumns; ++c) b.store(r, c, b.cell(r, c + 1));
        b.store(r, kBufferColumns - 1, 0x20);
      }
    }
  }
}

}  // namespace interp
