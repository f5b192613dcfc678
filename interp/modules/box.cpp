#include "interp/modules/box.h"

#include <algorithm>

#include "interp/core/fields.h"
#include "interp/modules/text_output.h"
#include "platform/bios/video.h"

namespace interp {

namespace L = layout;
using platform::kScreenColumns;
using platform::kScreenRows;

const std::array<FrameStyle, 4> kFrameTable = {{
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},  // blank
    {0xDA, 0xC4, 0xBF, 0xB3, 0x20, 0xC0, 0xC4, 0xD9},  // single line
    {0xC9, 0xCD, 0xBB, 0xBA, 0x20, 0xC8, 0xCD, 0xBC},  // double line
    {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0},  // shade
}};

namespace {

// output_row is a byte: a row past 255 lies below every window, and
// stepping onto it would wrap to row 0 and draw over the box's own top.
constexpr int kLastRow = 255;

// Hands the row built at `row` (NUL-ended) to put_text.
void write_row(Engine& e, uint16_t row) {
  e.state().set(L::kOutputText, row);
  if (e.links().put_text) e.links().put_text(e);
}

// Writes one shadow cell straight into display memory. Cells that lie
// outside the CurrentWindow are left alone: the window's saved copy covers
// only its own area, so a shadow drawn past its edge would outlive the
// window, and past the screen's right edge it would land on the next row.
struct ShadowPainter {
  Engine& e;
  ScreenRect win;
  uint8_t k;  // the background nibble of AccentColour
  void put(int row, int column, uint8_t character, bool keep_background) {
    if (row < 0 || column < 0 || row >= win.height || column >= win.width) return;
    int screen_row = win.top + row;
    int screen_column = win.left + column;
    if (screen_row >= kScreenRows || screen_column >= kScreenColumns) return;
    uint16_t seg = e.state().display_segment();
    uint16_t at = uint16_t((screen_row * kScreenColumns + screen_column) * 2);
    uint8_t old = e.memory().read8(seg, uint16_t(at + 1));
    e.memory().write8(seg, at, character);
    e.memory().write8(seg, uint16_t(at + 1), keep_background ? uint8_t((old & 0xF0) | k) : k);
  }
};

void draw_shadow(Engine& e, int top, int width, int height) {
  EngineState& s = e.state();
  ScreenRect win = current_window(s);
  int bottom = top + height - 1;
  if (bottom + 1 >= win.height || width >= win.width) return;
  int left = s.variable_low('C');
  int right = left + width - 1;
  ShadowPainter p{e, win, uint8_t(s.variable_low(kAccentColourVar) >> 4)};
  for (int column = left + 1; column <= right + 1; ++column) p.put(bottom + 1, column, 0xDF, true);
  for (int row = bottom; row >= top + 1; --row) p.put(row, right + 1, 0xDB, false);
  p.put(top, right + 1, 0xDC, true);
}

// The fill text: where it starts and how many characters it has.
struct FillText {
  uint16_t start;
  uint16_t length;
};

// Builds one row of the repeated text from `read` (a place in the text) and
// writes it; gives back where the next row goes on.
uint16_t build_fill_row(Engine& e, const FillText& text, uint16_t read) {
  EngineState& s = e.state();
  uint16_t row = s.get(L::kRowBufferPos);
  uint8_t width = s.get(L::kCurrentWidth);
  for (uint16_t i = 0; i < width; ++i) {
    // An empty text fills with blanks.
    uint8_t c = text.length ? s.byte(uint16_t(text.start + read)) : uint8_t(' ');
    if (text.length) read = uint16_t((read + 1) % text.length);
    s.set_byte(uint16_t(row + i), c);
  }
  s.set_byte(uint16_t(row + width), 0);
  write_row(e, row);
  return read;
}

// A build without big letters keeps no RowBuffer (its position word is 0):
// the box then has nowhere to build its rows and writes none, rather than
// build them over the program segment prefix.
bool has_row_buffer(const EngineState& s) { return s.get(L::kRowBufferPos) != 0; }

}  // namespace

void build_frame_row(Engine& e, uint8_t first, uint8_t fill, uint8_t last) {
  EngineState& s = e.state();
  uint16_t row = s.get(L::kRowBufferPos);
  uint8_t width = s.get(L::kCurrentWidth);
  uint16_t at = row;
  if (width >= 2) s.set_byte(at++, first);
  for (int i = 2; i < width; ++i) s.set_byte(at++, fill);
  s.set_byte(at++, last);
  s.set_byte(at, 0);
  write_row(e, row);
}

void draw_box_frame(Engine& e) {
  EngineState& s = e.state();
  uint16_t height = s.get(L::kBoxHeight);
  uint8_t width = s.get(L::kCurrentWidth);
  uint8_t top = s.get(L::kOutputRow);
  s.set(L::kCurrentHeight, uint8_t(height));
  // A box of no cells (width or height 0, also a width that wrapped to 0
  // when B added 2) has no rows and no shadow: it draws nothing rather than
  // count a row of 0 down through 65536 rows or 256 cells.
  if (width != 0 && height != 0 && has_row_buffer(s)) {
    const FrameStyle& f = kFrameTable[s.get(L::kBoxStyle) & kStyleMask];
    int rows = std::min<int>(height, kLastRow - top + 1);
    for (int i = 0; i < rows; ++i) {
      s.set(L::kOutputRow, uint8_t(top + i));
      if (i == 0) {
        build_frame_row(e, f.top_left, f.top, f.top_right);
      } else if (i == height - 1) {
        build_frame_row(e, f.bottom_left, f.bottom, f.bottom_right);
      } else {
        build_frame_row(e, f.side, f.inside, f.side);
      }
    }
    if (s.get(L::kShadowFlag)) draw_shadow(e, top, width, height);
  }
  s.set(L::kOutputRow, s.variable_low('B'));
  s.set(L::kMergeFlag, 0);
  s.set(L::kBoxHeight, 0);
}

void fill_box_text(Engine& e) {
  EngineState& s = e.state();
  uint16_t p = s.argument_pointer();
  uint8_t quote = s.byte(p);
  FillText text{p, 0};
  if (quote == '"' || quote == '\'') {
    text.start = uint16_t(p + 1);
    while (s.byte(uint16_t(text.start + text.length)) != 0 && s.byte(uint16_t(text.start + text.length)) != quote) {
      ++text.length;
    }
  } else {
    while (s.byte(uint16_t(text.start + text.length)) != 0) ++text.length;
  }
  uint16_t height = s.get(L::kBoxHeight);
  uint8_t top = s.get(L::kOutputRow);
  if (s.get(L::kCurrentWidth) != 0 && has_row_buffer(s)) {
    int rows = std::min<int>(height, kLastRow - top + 1);
    uint16_t read = 0;
    for (int i = 0; i < rows; ++i) {
      s.set(L::kOutputRow, uint8_t(top + i));
      read = build_fill_row(e, text, read);
    }
  }
  s.set(L::kOutputRow, uint8_t(top + height));
  s.set(L::kBoxHeight, 0);
}

void cmd_box(Engine& e) {
  EngineState& s = e.state();
  uint16_t p = s.argument_pointer();
  uint8_t sub = s.byte(p);
  // A line that ends right after "5" reads as empty fields; nothing past
  // its NUL is read.
  if (sub != 0) s.set_argument_pointer(uint16_t(p + 1));
  parse_row_col(e);
  parse_size(e);
  if (sub == 'B') {
    s.set(L::kBoxHeight, uint16_t(s.get(L::kBoxHeight) + 2));
    s.set(L::kCurrentWidth, uint8_t(s.get(L::kCurrentWidth) + 2));
  }
  if (sub == 'C') {
    s.set(L::kPaintOnly, 1);
    s.set(L::kPaintRule, uint8_t(parse_field(e, s.get(L::kPaintRule), 0).value));
    s.set(L::kShadowFlag, 0);
    s.set(L::kBoxStyle, 0);
    s.set(L::kMergeFlag, 0);
    draw_box_frame(e);
    return;
  }
  if (sub == 'F') {
    fill_box_text(e);
    return;
  }
  if (sub == 'D') s.set(L::kMergeFlag, kMergeBit);
  uint8_t style = uint8_t(parse_field(e, s.get(L::kBoxStyle), 1).value);
  s.set(L::kBoxStyle, style & kStyleMask);
  s.set(L::kShadowFlag, style & kShadowBit);
  s.set(L::kMergeFlag, uint8_t((s.get(L::kMergeFlag) | style) & kMergeBit));
  if (sub == 'E') {
    explode_box(e);
  } else {
    draw_box_frame(e);
  }
}

}  // namespace interp
