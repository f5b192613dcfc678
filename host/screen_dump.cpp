#include "host/screen_dump.h"

#include "platform/cp437.h"

namespace host {

std::string screen_text(platform::Machine& machine) {
  platform::Memory& mem = machine.memory();
  uint32_t base = platform::linear(machine.video().display_segment(), 0);
  std::string out;
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int col = 0; col < platform::kScreenColumns; ++col) {
      uint8_t c = mem.read8(base + uint32_t((row * platform::kScreenColumns + col) * 2));
      platform::append_utf8(out, platform::cp437_to_unicode(c));
    }
    out.push_back('\n');
  }
  return out;
}

std::string screen_attributes(platform::Machine& machine) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  platform::Memory& mem = machine.memory();
  uint32_t base = platform::linear(machine.video().display_segment(), 0);
  std::string out;
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int col = 0; col < platform::kScreenColumns; ++col) {
      uint8_t a = mem.read8(base + uint32_t((row * platform::kScreenColumns + col) * 2 + 1));
      out.push_back(kHex[a >> 4]);
      out.push_back(kHex[a & 15]);
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace host
