// The exploding box: frames that grow out of the box's centre, one per
// vertical retrace on a colour display.

#include "interp/modules/box.h"
#include "interp/core/retrace.h"
#include "interp/modules/text_output.h"

namespace interp {

namespace L = layout;

namespace {

constexpr uint8_t kCentred = 0xFF;

}  // namespace

uint8_t scale_to_step(uint16_t size, uint16_t step, uint16_t target) {
  uint32_t scaled = target ? uint32_t(size) * step / target : 0;
  return uint8_t(scaled < 2 ? 2 : scaled);
}

void explode_box(Engine& e) {
  EngineState& s = e.state();
  uint8_t width = s.get(L::kCurrentWidth);
  uint8_t height = uint8_t(s.get(L::kBoxHeight));
  uint8_t row = s.get(L::kOutputRow);
  uint8_t column = s.variable_low('C');
  // The frames are scaled between 2 cells and the box: a box narrower or
  // lower than 2 has no frames that land on it, so it appears at once as
  // the plain box it would end as.
  if (width < 2 || height < 2) {
    draw_box_frame(e);
    return;
  }
  // The animation ends showing the plain box. A box that gets no shadow of
  // its own (its bottom on the window's last row, or as wide as the window)
  // would keep the shadow cells its narrower frames drew below it, so its
  // frames draw none either.
  ScreenRect win = current_window(s);
  uint8_t shadow = s.get(L::kShadowFlag);
  bool box_has_shadow = row + height < win.height && width < win.width;
  if (!box_has_shadow) s.set(L::kShadowFlag, 0);
  for (uint16_t step = (width % 2) ? 3 : 2; step <= width; step = uint16_t(step + 2)) {
    s.set(L::kCurrentWidth, uint8_t(step));
    s.set_variable_low('C', column == kCentred ? kCentred : uint8_t(column + (width - step) / 2));
    uint8_t frame_height = scale_to_step(height, step, width);
    s.set(L::kBoxHeight, frame_height);
    s.set(L::kOutputRow, uint8_t(row + (height - frame_height) / 2));
    draw_box_frame(e);
    wait_vertical_retrace(e);
  }
  s.set(L::kShadowFlag, shadow);
}

}  // namespace interp
