#include "interp/modules/window_stack.h"

#include "interp/core/current_window.h"
#include "interp/core/fields.h"
#include "interp/core/line_expansion.h"
#include "interp/core/retrace.h"
#include "platform/dos/dos_calls.h"

namespace interp {

namespace L = layout;
namespace SW = saved_window;
using platform::kScreenColumns;
using platform::kScreenRows;
using platform::Memory;

namespace {

// The rectangle a SavedWindow records. The block lies in DOS memory, where a
// child program could have written over it: what is read back is clipped to
// the screen, so that a restore never leaves the TextScreen.
ScreenRect saved_rect(const Memory& mem, uint16_t block) {
  const platform::FarPtr at{block, 0};
  return clip_to_screen(
      {mem.get(at, SW::kLeft), mem.get(at, SW::kTop), mem.get(at, SW::kWidth), mem.get(at, SW::kHeight)});
}

// Copies one cell between the SavedWindow and the TextScreen.
uint32_t screen_cell(uint16_t display, const ScreenRect& w, unsigned r, unsigned c) {
  return platform::linear(display, cell_offset(w.top + r, w.left + c));
}
uint32_t saved_cell(uint16_t block, const ScreenRect& w, unsigned r, unsigned c) {
  return platform::linear(block, uint16_t(SW::kCells + (r * w.width + c) * 2));
}

void restore_cell(Memory& mem, uint16_t display, uint16_t block, const ScreenRect& w, unsigned r, unsigned c) {
  mem.write16(screen_cell(display, w, r, c), mem.read16(saved_cell(block, w, r, c)));
}

void free_block(Engine& e, uint16_t block) {
  platform::dos::free(e.machine(), block);  // the result is not examined
}

// The window below the one just unlinked becomes current.
void make_next_current(Engine& e) {
  uint16_t top = e.state().get(L::kWindowStack);
  CurrentWindow(e.state()).set(top == 0 ? kWholeScreen : saved_rect(e.memory(), top));
}

// Unlinks the top SavedWindow and makes its rectangle current.
uint16_t unlink_top(Engine& e) {
  EngineState& s = e.state();
  uint16_t block = s.get(L::kWindowStack);
  s.set(L::kWindowStack, e.memory().get(platform::far_ptr(block, 0), SW::kLink));
  CurrentWindow(s).set(saved_rect(e.memory(), block));
  return block;
}

// Clamps of the open fields: the low eight bits, then the limits.
uint8_t clamp_width(uint16_t v) {
  uint8_t w = uint8_t(v);
  return (w == 0 || w > kScreenColumns) ? kScreenColumns : w;
}
uint8_t clamp_height(uint16_t v) {
  uint8_t h = uint8_t(v);
  return (h == 0 || h > kScreenRows) ? kScreenRows : h;
}

}  // namespace

void open_window(Engine& e) {
  EngineState& s = e.state();
  Memory& mem = e.memory();
  CurrentWindow cw(s);
  s.set_variable_low('B', 0);

  uint8_t row = uint8_t(parse_field(e, cw.top(), 0).value);
  cw.set_top(row >= kScreenRows - 1 ? kScreenRows - 1 : row);
  uint8_t column = uint8_t(parse_field(e, cw.left(), 0xFF).value);
  if (column != 0xFF && column > kScreenColumns - 1) column = kScreenColumns - 1;
  cw.set_left(column);
  uint8_t width =
      clamp_width(parse_field(e, cw.width(), column == 0xFF ? kScreenColumns : uint8_t(kScreenColumns - column)).value);
  cw.set_width(width);
  uint8_t height = clamp_height(parse_field(e, cw.height(), kScreenRows).value);
  cw.set_height(height);
  if (column == 0xFF) cw.set_left(uint8_t((kScreenColumns - width) / 2));

  // A window reaching past the right or bottom edge is cut at the edge: the
  // engine would save, restore and draw cells beyond the 80 by 25 page
  // (wrapping into the next row on the right). The cut window is what the
  // drawing commands and later empty size fields see, so they stay on the
  // screen as well.
  ScreenRect w = clip_to_screen(cw.rect());
  cw.set(w);
  s.set(L::kCurrentWidth, w.width);
  s.set(L::kCurrentHeight, w.height);

  uint16_t block = alloc_or_abort(e, SW::paragraphs(w.width, w.height));
  const platform::FarPtr at{block, 0};
  mem.set(at, SW::kLink, s.get(L::kWindowStack));
  s.set(L::kWindowStack, block);
  mem.set(at, SW::kLeft, w.left);
  mem.set(at, SW::kTop, w.top);
  mem.set(at, SW::kWidth, w.width);
  mem.set(at, SW::kHeight, w.height);
  uint16_t display = s.display_segment();
  for (unsigned r = 0; r < w.height; ++r) {
    for (unsigned c = 0; c < w.width; ++c) {
      mem.write16(saved_cell(block, w, r, c), mem.read16(screen_cell(display, w, r, c)));
    }
  }
}

void pop_window(Engine& e) {
  EngineState& s = e.state();
  if (s.get(L::kWindowStack) == 0) return;
  uint16_t block = unlink_top(e);
  if (s.get(L::kDropFlag) == 0) {
    ScreenRect w = CurrentWindow(s).rect();
    for (unsigned r = 0; r < w.height; ++r) {
      for (unsigned c = 0; c < w.width; ++c) restore_cell(e.memory(), s.display_segment(), block, w, r, c);
    }
  }
  free_block(e, block);
  make_next_current(e);
}

void close_windows(Engine& e, uint8_t count, bool drop) {
  EngineState& s = e.state();
  s.set(L::kDropFlag, drop ? 1 : 0);
  s.set(L::kCloseCount, count);
  // The count byte counts down from 0 through 255: 0 closes 256 windows.
  do {
    pop_window(e);
    s.set(L::kCloseCount, uint8_t(s.get(L::kCloseCount) - 1));
  } while (s.get(L::kCloseCount) != 0);
}

void draw_implode_frame(Engine& e, uint16_t block, ScreenRect win, int step) {
  int w = win.width, h = win.height;
  int t = h * step / w;
  uint16_t display = e.state().display_segment();
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      bool kept = h - t < r && r < t && w - step <= c && c <= step;
      if (!kept) restore_cell(e.memory(), display, block, win, unsigned(r), unsigned(c));
    }
  }
}

void implode_window(Engine& e) {
  EngineState& s = e.state();
  if (s.get(L::kWindowStack) == 0) return;
  uint16_t block = unlink_top(e);
  ScreenRect win = CurrentWindow(s).rect();
  bool colour = s.display_segment() >= platform::kColourSegment;
  // The kept middle part shrinks frame by frame; the last frame keeps
  // nothing, so the whole window is back before the block is freed.
  for (int step = win.width; step >= win.width / 2; --step) {
    draw_implode_frame(e, block, win, step);
    // A monochrome display shows the frames at once.
    if (colour) wait_vertical_retrace(e);
  }
  free_block(e, block);
  make_next_current(e);
}

void cmd_window(Engine& e) {
  EngineState& s = e.state();
  uint16_t p = s.argument_pointer();
  uint8_t sub = s.byte(p);
  // A line that ends after the command letter opens a window with all its
  // fields empty; nothing beyond the line's NUL is read.
  if (sub != 0) s.set_argument_pointer(uint16_t(p + 1));
  s.set(L::kDropFlag, 0);
  switch (sub) {
    case '2':
    case '3':
      close_windows(e, uint8_t(parse_field(e, 1, 1).value), sub == '3');
      break;
    case '6':
      implode_window(e);
      break;
    case '4':
    case '5':
      // These belong to a module this engine does not have; no script uses
      // them, and they change nothing.
      break;
    default:
      open_window(e);
      break;
  }
}

}  // namespace interp
