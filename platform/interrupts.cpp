#include "platform/interrupts.h"

#include <vector>

namespace platform {

void Interrupts::install(FarPtr at, InterruptHandler handler) {
  handlers_[linear(at)] = std::move(handler);
}

void Interrupts::remove(FarPtr at) { handlers_.erase(linear(at)); }

void Interrupts::remove_range(uint16_t first_segment, uint32_t end_segment) {
  uint32_t lo = uint32_t(first_segment) << 4;
  uint32_t hi = end_segment << 4;
  for (auto it = handlers_.begin(); it != handlers_.end();) {
    if (it->first >= lo && it->first < hi) {
      it = handlers_.erase(it);
    } else {
      ++it;
    }
  }
}

bool Interrupts::has_handler(FarPtr at) const { return handlers_.count(linear(at)) != 0; }

void Interrupts::call(FarPtr target, Registers& regs) {
  auto it = handlers_.find(linear(target));
  if (it == handlers_.end()) return;  // nothing there: as an IRET
  // Copy: the handler may replace itself (a program unhooking on exit).
  InterruptHandler handler = it->second;
  handler(regs);
}

}  // namespace platform
