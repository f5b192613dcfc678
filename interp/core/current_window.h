#pragma once
// CurrentWindow: the rectangle of the screen that every drawing command works
// in, the whole 80 by 25 screen when no window is open. The window command
// changes it; the drawing commands read it. Its origin offset always matches
// its left column and top row.

#include <cstdint>

#include "interp/core/engine_state.h"
#include "platform/bios/video.h"

namespace interp {

// Byte offset of a cell in the TextScreen.
constexpr uint16_t cell_offset(unsigned row, unsigned column) {
  return uint16_t((row * platform::kScreenColumns + column) * platform::kCellBytes);
}

// A rectangle of the screen in cells: left column, top row, width, height.
struct ScreenRect {
  uint8_t left = 0;
  uint8_t top = 0;
  uint8_t width = platform::kScreenColumns;
  uint8_t height = platform::kScreenRows;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

inline constexpr ScreenRect kWholeScreen{0, 0, platform::kScreenColumns, platform::kScreenRows};

// A rectangle that lies on the screen: corner on it, width and height at
// least 1, nothing past the right or bottom edge.
constexpr ScreenRect clip_to_screen(ScreenRect w) {
  constexpr int kColumns = platform::kScreenColumns, kRows = platform::kScreenRows;
  if (w.left > kColumns - 1) w.left = kColumns - 1;
  if (w.top > kRows - 1) w.top = kRows - 1;
  if (w.width == 0 || w.width > kColumns - w.left) w.width = uint8_t(kColumns - w.left);
  if (w.height == 0 || w.height > kRows - w.top) w.height = uint8_t(kRows - w.top);
  return w;
}

// The CurrentWindow as the drawing commands read it.
inline ScreenRect current_window(const EngineState& s) {
  return {s.get(layout::kWindowLeft), s.get(layout::kWindowTop), s.get(layout::kWindowWidth),
          s.get(layout::kWindowHeight)};
}

class CurrentWindow {
 public:
  explicit CurrentWindow(EngineState& state) : s_(state) {}

  uint8_t left() const { return s_.get(layout::kWindowLeft); }
  uint8_t top() const { return s_.get(layout::kWindowTop); }
  uint8_t width() const { return s_.get(layout::kWindowWidth); }
  uint8_t height() const { return s_.get(layout::kWindowHeight); }
  // Offset in the TextScreen of the window's top-left cell.
  uint16_t origin() const { return s_.get(layout::kWindowOrigin); }
  ScreenRect rect() const { return current_window(s_); }

  void set_left(uint8_t v) { s_.set(layout::kWindowLeft, v); }
  void set_top(uint8_t v) { s_.set(layout::kWindowTop, v); }
  void set_width(uint8_t v) { s_.set(layout::kWindowWidth, v); }
  void set_height(uint8_t v) { s_.set(layout::kWindowHeight, v); }
  void set(ScreenRect w) {
    set_left(w.left);
    set_top(w.top);
    set_width(w.width);
    set_height(w.height);
    compute_window_offsets();
  }
  void compute_window_offsets() { s_.set(layout::kWindowOrigin, cell_offset(top(), left())); }

 private:
  EngineState& s_;
};

}  // namespace interp
