#include "platform/dos/psp.h"

namespace platform {

std::string PspView::tail() const {
  std::string out;
  for (uint16_t off = Psp::kTail; off < Psp::kSize; ++off) {
    uint8_t c = memory_.read8(segment_, off);
    if (c == 0x0D) break;
    out.push_back(char(c));
  }
  return out;
}

}  // namespace platform
