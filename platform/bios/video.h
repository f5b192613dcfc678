#pragma once
// The BIOS video service (interrupt 10h) for the 80x25 text modes: colour
// mode 3 with eight pages at B800h, monochrome mode 7 at B000h. Its state is
// kept in the BIOS data area, where programs and front ends read it.

#include <cstdint>

#include "platform/host_services.h"
#include "platform/memory.h"
#include "platform/registers.h"

namespace platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kCellBytes = 2;  // character, then attribute
inline constexpr int kRowBytes = kScreenColumns * kCellBytes;
inline constexpr int kScreenBytes = kScreenRows * kRowBytes;
inline constexpr uint16_t kColourSegment = 0xB800;
inline constexpr uint16_t kMonoSegment = 0xB000;
inline constexpr uint8_t kColourMode = 3;
inline constexpr uint8_t kMonoMode = 7;
inline constexpr uint16_t kColourStatusPort = 0x3DA;
inline constexpr uint16_t kMonoStatusPort = 0x3BA;

struct CursorPosition {
  uint8_t row = 0;
  uint8_t column = 0;
  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

class VideoBios {
 public:
  VideoBios(Memory& memory, HostServices& host) : memory_(memory), host_(host) {}

  // Mode 3 or 7: clears all pages, homes every cursor, underline cursor.
  void set_mode(uint8_t mode);
  uint8_t mode() const;
  bool monochrome() const { return mode() == kMonoMode; }
  uint8_t active_page() const;
  void set_active_page(uint8_t page);
  // Segment of a page's display memory (the active page when none is named).
  uint16_t page_segment(uint8_t page) const;
  uint16_t display_segment() const { return page_segment(active_page()); }

  CursorPosition cursor(uint8_t page) const;
  void set_cursor(uint8_t page, CursorPosition at);
  uint16_t cursor_shape() const;  // start line high byte, end line low byte
  void set_cursor_shape(uint16_t shape);
  // Bit 5 of the start line switches the cursor off.
  bool cursor_hidden() const { return (cursor_shape() & 0x2000) != 0; }

  uint8_t border() const { return border_; }

  // The display status register (port 3DAh on a colour adapter, 3BAh on a
  // monochrome one). Bit 3 is the vertical retrace, which begins every
  // kFrameMicros of machine time and lasts kRetraceMicros; bit 0 is set with
  // it (the display is blanked). A read is a clock read: a program polls it
  // in a busy loop.
  uint8_t status_register();
  static constexpr Micros kFrameMicros = 14268;  // 449 lines at 31.47 kHz: 70 frames a second
  static constexpr Micros kRetraceMicros = 64;   // two lines

  // Teletype output on a page: BEL rings, CR, LF and BS move the cursor,
  // anything else is written at the cursor, wrapping and scrolling the page.
  void teletype(uint8_t character, uint8_t page);
  // Scrolls a window of a page up (lines > 0) or clears it (lines == 0).
  void scroll_up(uint8_t page, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                 uint8_t bottom, uint8_t right);
  void scroll_down(uint8_t page, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                   uint8_t bottom, uint8_t right);

  // Interrupt 10h.
  void service(Registers& r);

 private:
  // direction 1 moves the rows up, -1 down.
  void scroll(uint8_t page, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
              uint8_t bottom, uint8_t right, int direction);
  uint32_t cell(uint8_t page, int row, int column) const {
    return linear(page_segment(page), uint16_t((row * kScreenColumns + column) * 2));
  }

  Memory& memory_;
  HostServices& host_;
  uint8_t border_ = 0;
  uint64_t status_frame_ = 0;  // the frame of the last status read
};

}  // namespace platform
