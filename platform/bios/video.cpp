#include "platform/bios/video.h"

#include <array>
#include <span>

#include "platform/bios/bios_data_area.h"

namespace platform {

void VideoBios::set_mode(uint8_t mode) {
  bool mono = mode == kMonoMode;
  memory_.set(bda::kStart, bda::kVideoMode, mono ? kMonoMode : kColourMode);
  memory_.set(bda::kStart, bda::kScreenColumns, kScreenColumns);
  memory_.set(bda::kStart, bda::kPageSize, 0x1000);
  memory_.set(bda::kStart, bda::kPageOffset, 0);
  memory_.set(bda::kStart, bda::kActivePage, 0);
  memory_.set(bda::kStart, bda::kCrtPort, mono ? 0x3B4 : 0x3D4);
  memory_.set(bda::kStart, bda::kScreenRowsLess1, kScreenRows - 1);
  memory_.set(bda::kStart, bda::kCharHeight, mono ? 14 : 16);
  for (int page = 0; page < 8; ++page) set_cursor(uint8_t(page), {});
  set_cursor_shape(mono ? 0x0B0C : 0x0607);
  // Every page blank, grey on black, in one copy.
  static const std::array<uint8_t, 0x8000> kBlankPages = [] {
    std::array<uint8_t, 0x8000> pages{};
    for (size_t i = 0; i < pages.size(); i += 2) {
      pages[i] = ' ';
      pages[i + 1] = 0x07;
    }
    return pages;
  }();
  uint32_t base = linear(mono ? kMonoSegment : kColourSegment, 0);
  size_t size = mono ? 0x1000 : 0x8000;
  memory_.copy_in(base, std::span<const uint8_t>(kBlankPages.data(), size));
}

uint8_t VideoBios::mode() const { return memory_.get(bda::kStart, bda::kVideoMode); }

uint8_t VideoBios::active_page() const { return memory_.get(bda::kStart, bda::kActivePage) & 7; }

void VideoBios::set_active_page(uint8_t page) {
  if (monochrome()) return;  // one page only
  page &= 7;
  memory_.set(bda::kStart, bda::kActivePage, page);
  memory_.set(bda::kStart, bda::kPageOffset, uint16_t(page * 0x1000));
}

uint16_t VideoBios::page_segment(uint8_t page) const {
  if (monochrome()) return kMonoSegment;
  return uint16_t(kColourSegment + (page & 7) * 0x100);
}

CursorPosition VideoBios::cursor(uint8_t page) const {
  uint16_t w = memory_.get(bda::kStart, bda::kCursorPositions.at(page & 7));
  return {uint8_t(w >> 8), uint8_t(w)};
}

void VideoBios::set_cursor(uint8_t page, CursorPosition at) {
  memory_.set(bda::kStart, bda::kCursorPositions.at(page & 7), Registers::make(at.row, at.column));
}

uint16_t VideoBios::cursor_shape() const { return memory_.get(bda::kStart, bda::kCursorShape); }

void VideoBios::set_cursor_shape(uint16_t shape) {
  memory_.set(bda::kStart, bda::kCursorShape, shape);
}

void VideoBios::teletype(uint8_t character, uint8_t page) {
  CursorPosition at = cursor(page);
  int row = at.row, column = at.column;
  switch (character) {
    case 0x07:
      host_.beep();
      return;
    case 0x08:
      if (column > 0) --column;
      break;
    case 0x0D:
      column = 0;
      break;
    case 0x0A:
      ++row;
      break;
    default:
      memory_.write8(cell(page, row, column), character);
      if (++column >= kScreenColumns) {
        column = 0;
        ++row;
      }
      break;
  }
  if (row >= kScreenRows) {
    row = kScreenRows - 1;
    // The new bottom line takes the attribute found at the cursor.
    uint8_t attribute = memory_.read8(cell(page, row, column) + 1);
    scroll_up(page, 1, attribute, 0, 0, kScreenRows - 1, kScreenColumns - 1);
  }
  set_cursor(page, {uint8_t(row), uint8_t(column)});
}

void VideoBios::scroll_up(uint8_t page, uint8_t lines, uint8_t attribute, uint8_t top,
                          uint8_t left, uint8_t bottom, uint8_t right) {
  scroll(page, lines, attribute, top, left, bottom, right, 1);
}

void VideoBios::scroll_down(uint8_t page, uint8_t lines, uint8_t attribute, uint8_t top,
                            uint8_t left, uint8_t bottom, uint8_t right) {
  scroll(page, lines, attribute, top, left, bottom, right, -1);
}

void VideoBios::scroll(uint8_t page, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                       uint8_t bottom, uint8_t right, int direction) {
  if (bottom >= kScreenRows) bottom = kScreenRows - 1;
  if (right >= kScreenColumns) right = kScreenColumns - 1;
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = uint8_t(height);
  // Rows are copied in the order that never reads a row already overwritten.
  for (int i = 0; i < height; ++i) {
    int row = direction > 0 ? top + i : bottom - i;
    int from = row + direction * lines;
    bool inside = from >= top && from <= bottom;
    for (int col = left; col <= right; ++col) {
      uint32_t to = cell(page, row, col);
      if (inside) {
        memory_.write16(to, memory_.read16(cell(page, from, col)));
      } else {
        memory_.write8(to, ' ');
        memory_.write8(to + 1, attribute);
      }
    }
  }
}

uint8_t VideoBios::status_register() {
  Micros before = host_.now();
  Micros frame_start = before - before % kFrameMicros;
  host_.display_polled(before % kFrameMicros < kRetraceMicros ? frame_start + kRetraceMicros
                                                              : frame_start + kFrameMicros);
  Micros t = host_.now();
  uint64_t frame = t / kFrameMicros;
  // A retrace that began since the last read is reported even when the
  // read comes after its end: a front end may sleep through a busy loop of
  // reads (the terminal sleeps one until the next timer tick), and the
  // short pulse would then be missed again and again.
  bool retrace = t % kFrameMicros < kRetraceMicros || frame != status_frame_;
  status_frame_ = frame;
  return retrace ? 0x09 : 0x00;
}

void VideoBios::service(Registers& r) {
  switch (r.ah()) {
    case 0x00:
      set_mode(r.al() & 0x7F);
      break;
    case 0x01:
      set_cursor_shape(r.cx);
      break;
    case 0x02:
      set_cursor(r.bh(), {r.dh(), r.dl()});
      break;
    case 0x03: {
      CursorPosition at = cursor(r.bh());
      r.dx = Registers::make(at.row, at.column);
      r.cx = cursor_shape();
      break;
    }
    case 0x05:
      set_active_page(r.al());
      break;
    case 0x06:
      scroll_up(active_page(), r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl());
      break;
    case 0x07:
      scroll_down(active_page(), r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl());
      break;
    case 0x08: {
      CursorPosition at = cursor(r.bh());
      r.ax = memory_.read16(cell(r.bh(), at.row, at.column));
      break;
    }
    case 0x09:
    case 0x0A: {
      CursorPosition at = cursor(r.bh());
      int index = at.row * kScreenColumns + at.column;
      for (int i = 0; i < r.cx && index + i < kScreenRows * kScreenColumns; ++i) {
        uint32_t a = cell(r.bh(), 0, 0) + uint32_t((index + i) * 2);
        memory_.write8(a, r.al());
        if (r.ah() == 0x09) memory_.write8(a + 1, r.bl());
      }
      break;
    }
    case 0x0B:
      if (r.bh() == 0) border_ = r.bl() & 0x1F;
      break;
    case 0x0E:
      teletype(r.al(), active_page());
      break;
    case 0x0F:
      r.ax = Registers::make(kScreenColumns, mode());
      r.set_bh(active_page());
      break;
    default:
      break;
  }
}

}  // namespace platform
