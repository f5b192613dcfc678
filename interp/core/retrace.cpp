#include "interp/core/retrace.h"

#include "interp/core/engine.h"
#include "platform/bios/bios_data_area.h"
#include "platform/bios/video.h"

namespace interp {

namespace {
constexpr uint16_t kStatusFromCrtPort = 6;  // status register = CRT controller port + 6
constexpr uint8_t kVerticalRetraceBit = 0x08;
// The display shows 70 frames a second, far fewer reads apart; the cap keeps
// a display whose status never shows a retrace (a clock that stands still)
// from hanging the program.
constexpr int kMaxStatusReads = 100000;
}  // namespace

void wait_vertical_retrace(Engine& e) {
  if (e.state().display_segment() < platform::kColourSegment) return;
  // The port is the one the BIOS data area names for the display.
  uint16_t crt = e.memory().get(platform::bda::kStart, platform::bda::kCrtPort);
  uint16_t status = uint16_t((crt & 0xFF00) | uint8_t(crt + kStatusFromCrtPort));
  for (int reads = 0; reads < kMaxStatusReads; ++reads) {
    if (e.machine().port_in(status) & kVerticalRetraceBit) return;
  }
}

}  // namespace interp
