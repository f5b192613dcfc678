#include "interp/modules/text_output.h"

#include <algorithm>

#include "interp/core/big_font.h"
#include "interp/core/script_image.h"
#include "interp/modules/box_merge.h"
#include "platform/bios/video.h"

namespace interp {

namespace L = layout;
namespace F = big_font;
using platform::kMonoSegment;
using platform::kScreenColumns;
using platform::kScreenRows;

namespace {

// The inclusive character ranges of paint rules 3 to 6.
struct PaintRange {
  uint8_t low, high;
};
constexpr PaintRange kPaintRangeTable[] = {{0x41, 0x5A}, {0x61, 0x7A}, {0x30, 0x39}, {0x21, 0xFF}};

// Texts are NUL-ended inside the segment; a text without its NUL ends where
// the segment does.
uint16_t text_length(const EngineState& s, uint16_t text) {
  uint16_t n = 0;
  while (uint32_t(text) + n < 0x10000 && s.byte(uint16_t(text + n)) != 0) ++n;
  return n;
}

// What one put_text call works on: the span of cells in display memory.
struct Span {
  uint16_t segment;
  uint16_t first_cell;  // offset of the first cell
  uint16_t count;       // characters written, after the cut at the window edge
  uint16_t visible;     // of these, the ones that lie on the TextScreen
  uint16_t room;        // cells from the first to the screen's right edge
  uint8_t column;       // C
};

uint16_t cell(const Span& span, uint16_t i) { return uint16_t(span.first_cell + 2 * i); }

// Paint rules: the text only measures the span; cells keep their characters
// and the picked ones take TextColour. Gives the value for E.
uint8_t paint_span(Engine& e, const Span& span) {
  EngineState& s = e.state();
  platform::Memory& mem = e.memory();
  uint8_t attr = s.variable_low(kTextColourVar);
  uint8_t rule = s.get(L::kPaintRule);
  auto char_at = [&](uint16_t i) { return mem.read8(span.segment, cell(span, i)); };
  auto paint = [&](uint16_t i) { mem.write8(span.segment, uint16_t(cell(span, i) + 1), attr); };
  uint8_t end = uint8_t(span.column + span.count);
  switch (rule) {
    case 0:
      for (uint16_t i = 0; i < span.visible; ++i) paint(i);
      return end;
    case 1:
      for (uint16_t i = 0; i < span.visible; ++i) {
        if (char_at(i) != ' ') {
          paint(i);
          return uint8_t(span.column + i);
        }
      }
      return end;
    case 2: {
      // The cells examined lie one to the right of the span: its second cell
      // to the cell just after its last. A cell off the TextScreen ends the
      // walk as the end of the text does.
      bool in_run = false;
      for (uint16_t i = 1; i <= span.count && i < span.room; ++i) {
        if (char_at(i) != ' ') {
          paint(i);
          in_run = true;
        } else if (in_run) {
          return uint8_t(span.column + i - 1);
        }
      }
      return end;
    }
    default:
      // Rules above 6 have no range: they pick no cell, so a paint with one
      // leaves the screen as it was rather than reading a range from bytes
      // that are no part of the table.
      if (rule > 6) return end;
      for (uint16_t i = 0; i < span.visible; ++i) {
        uint8_t c = char_at(i);
        const PaintRange& r = kPaintRangeTable[rule - 3];
        if (c >= r.low && c <= r.high) paint(i);
      }
      return end;
  }
}

}  // namespace

Cell map_shadow_glyph(const EngineState& s, uint8_t c) {
  uint8_t text = s.variable_low(kTextColourVar);
  if (c < F::kShadowUpper || c == F::kFiller) return {c, text};
  bool shadow = s.display_segment() != kMonoSegment && s.get(L::kShadowFlag) != 0;
  uint8_t on_shadow = s.get(L::kTextOnShadow);
  uint8_t on_background = s.get(L::kShadowOnBackground);
  switch (c) {
    case F::kShadowUpper: return shadow ? Cell{F::kUpperHalf, on_background} : Cell{0x20, text};
    case F::kLetterUnderShadow: return shadow ? Cell{F::kLowerHalf, on_shadow} : Cell{F::kLowerHalf, text};
    case F::kShadowLower: return shadow ? Cell{F::kLowerHalf, on_background} : Cell{0x20, text};
    case F::kLetterOverShadow: return shadow ? Cell{F::kUpperHalf, on_shadow} : Cell{F::kUpperHalf, text};
    default: return shadow ? Cell{F::kFiller, on_shadow} : Cell{0x20, text};
  }
}

void typewriter_tick(Engine& e) {
  platform::Machine& m = e.machine();
  m.port_out(platform::kSystemControlPort, uint8_t(m.port_in(platform::kSystemControlPort) ^ platform::kSpeakerDataBit));
  uint8_t start = uint8_t(m.timer().ticks());
  while (uint8_t(m.timer().ticks()) == start) {
  }
}

void print_message_line(Engine& e, uint16_t message) {
  e.print_message(message);
  // CR LF goes through the same DOS service: the tail of an engine message
  // that ends its line.
  for (const EngineMessage& m : engine_messages()) {
    if (m.text.size() >= 3 && m.text.substr(m.text.size() - 3) == "\r\n$") {
      e.print_message(uint16_t(m.offset + m.text.size() - 3));
      return;
    }
  }
}

void put_text(Engine& e) {
  EngineState& s = e.state();
  platform::Memory& mem = e.memory();
  ScreenRect w = current_window(s);
  uint8_t row = s.get(L::kOutputRow);
  if (row >= w.height) return;

  uint16_t text = s.get(L::kOutputText);
  uint16_t n = text_length(s, text);
  uint8_t column = s.variable_low('C');
  if (column == 0xFF) {
    column = uint8_t((w.width - std::min<uint16_t>(n, w.width)) / 2);
    s.set_variable_low('C', column);
  }
  uint16_t count = column < w.width ? std::min<uint16_t>(n, uint16_t(w.width - column)) : 0;
  s.set_variable_low('D', row);
  uint8_t end = uint8_t(column + count);

  // A window that reaches past the screen's right or bottom edge has cells
  // that are no cells of the TextScreen; they are left out instead of
  // running on into the next row or past the page.
  int screen_row = w.top + row;
  int screen_column = w.left + column;
  Span span{s.get(L::kOutputSegment), 0, count, 0, 0, column};
  if (screen_row < kScreenRows && screen_column < kScreenColumns) {
    span.first_cell = uint16_t((screen_row * kScreenColumns + screen_column) * 2);
    span.room = uint16_t(kScreenColumns - screen_column);
    span.visible = std::min(count, span.room);
  }

  uint8_t mode = s.get(L::kOutputMode);
  if ((s.get(L::kMergeFlag) & kMergeBit) && e.links().box_arm_bits) {
    merge_box_text(e, {text, span.segment, span.first_cell, span.visible});
  } else if (mode != 'C' && s.get(L::kPaintOnly) == 1) {
    end = paint_span(e, span);
  } else {
    uint8_t text_colour = s.variable_low(kTextColourVar);
    uint8_t accent = s.variable_low(kAccentColourVar);
    for (uint16_t i = 0; i < span.visible; ++i) {
      uint8_t c = mem.read8(e.segment(), uint16_t(text + i));
      if (c == '~') c = '%';
      uint16_t at = cell(span, i);
      if (mode == 'C') {
        if (c == '1') mem.write8(span.segment, uint16_t(at + 1), text_colour);
        if (c == '2') mem.write8(span.segment, uint16_t(at + 1), accent);
        continue;
      }
      Cell out = mode == 0 ? map_shadow_glyph(s, c) : Cell{c, text_colour};
      mem.write8(span.segment, at, out.character);
      mem.write8(span.segment, uint16_t(at + 1), out.attribute);
      if (mode == 'B') typewriter_tick(e);
    }
  }
  s.set_variable_low('E', end);
}

}  // namespace interp
