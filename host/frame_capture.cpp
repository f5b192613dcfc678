#include "host/frame_capture.h"

namespace host {

Frame capture_frame(platform::Machine& machine, bool with_pointer) {
  Frame f;
  platform::VideoBios& video = machine.video();
  platform::Memory& memory = machine.memory();
  f.mono = video.monochrome();
  uint32_t base = platform::linear(video.display_segment(), 0);
  for (size_t i = 0; i < f.cells.size(); ++i) f.cells[i] = memory.read16(uint32_t(base + 2 * i));
  platform::CursorPosition at = video.cursor(video.active_page());
  f.cursor_row = at.row;
  f.cursor_column = at.column;
  f.cursor = cursor_shape_for(video.cursor_shape());
  if (with_pointer && machine.mouse().visible()) {
    // The driver's text pointer inverts the cell under it.
    int column = machine.mouse().x() / 8, row = machine.mouse().y() / 8;
    if (column >= 0 && column < platform::kScreenColumns && row >= 0 &&
        row < platform::kScreenRows) {
      f.cells[size_t(row * platform::kScreenColumns + column)] ^= 0x7700;
    }
  }
  return f;
}

FrameStamp stamp_frame(platform::Machine& machine, bool with_pointer) {
  platform::VideoBios& video = machine.video();
  FrameStamp s;
  s.display_changes = machine.memory().display_changes();
  s.segment = video.display_segment();
  s.mono = video.monochrome();
  s.cursor = video.cursor(video.active_page());
  s.shape = video.cursor_shape();
  s.pointer = with_pointer && machine.mouse().visible();
  if (s.pointer) {
    s.pointer_x = machine.mouse().x();
    s.pointer_y = machine.mouse().y();
  }
  return s;
}

}  // namespace host
