#include "interp/modules/colours.h"

#include "interp/core/fields.h"
#include "interp/modules/text_output.h"
#include "platform/bios/bios_calls.h"
#include "platform/bios/video.h"

namespace interp {

namespace L = layout;
using platform::kMonoSegment;
using platform::kScreenColumns;
using platform::kScreenRows;

namespace {

// A nibble of a colour variable replaced by a field; an empty field (no
// term, or a first operator AND, OR, XOR or MOD) leaves it.
void set_nibble(Engine& e, uint8_t var, int shift) {
  EngineState& s = e.state();
  uint8_t colour = s.variable_low(var);
  uint8_t old = uint8_t((colour >> shift) & 0x0F);
  FieldValue f = parse_field(e, old, old);
  if (f.empty) return;
  uint8_t mask = uint8_t(0x0F << shift);
  s.set_variable_low(var, uint8_t((colour & ~mask) | ((f.value & 0x0F) << shift)));
}

void fill_cells(Engine& e, int top, int left, int height, int width, uint8_t attribute) {
  platform::Memory& mem = e.memory();
  uint16_t seg = e.state().get(L::kOutputSegment);
  // A window past the screen's right or bottom edge is cleared only where
  // it covers the TextScreen.
  for (int r = top; r < top + height && r < kScreenRows; ++r) {
    for (int c = left; c < left + width && c < kScreenColumns; ++c) {
      uint16_t at = uint16_t((r * kScreenColumns + c) * 2);
      mem.write8(seg, at, ' ');
      mem.write8(seg, uint16_t(at + 1), attribute);
    }
  }
}

}  // namespace

void set_colours(Engine& e) {
  set_nibble(e, kTextColourVar, 0);
  set_nibble(e, kTextColourVar, 4);
  set_nibble(e, kAccentColourVar, 4);
  if (e.state().display_segment() == kMonoSegment) return;
  FieldValue border = parse_number(e);
  if (border.empty) return;
  platform::bios::set_border(e.machine(), uint8_t(border.value));
}

void cmd_colours(Engine& e) {
  EngineState& s = e.state();
  uint16_t p = s.argument_pointer();
  uint8_t variant = s.byte(p);
  // "=" alone reads as an empty variant and empty fields.
  if (variant != 0) s.set_argument_pointer(uint16_t(p + 1));
  switch (variant) {
    case 'A':
      set_colours(e);
      return;
    case 'B': {
      fill_cells(e, 0, 0, kScreenRows, kScreenColumns, 0x07);
      platform::bios::set_cursor(e.machine(), s.display_page(), 0);
      return;
    }
    case 'C': {
      set_colours(e);
      ScreenRect w = current_window(s);
      fill_cells(e, w.top, w.left, w.height, w.width, s.variable_low(kTextColourVar));
      return;
    }
    default: {
      uint8_t text = s.variable_low(kTextColourVar);
      uint8_t accent = s.variable_low(kAccentColourVar);
      uint16_t foreground = parse_field(e, text & 0x0F, text & 0x0F).value;
      uint16_t background = parse_field(e, accent >> 4, accent >> 4).value;
      s.set_variable_low(kAccentColourVar, uint8_t(((background & 0x0F) << 4) | (foreground & 0x0F)));
      return;
    }
  }
}

}  // namespace interp
