#include "interp/core/dos_print.h"
#include "platform/dos/dos_calls.h"

namespace interp {

namespace {

void put_char(Engine& e, uint8_t c) {
  platform::dos::display_char(e.machine(), c);
}

}  // namespace

void cmd_dos_print(Engine& e) {
  platform::Memory& mem = e.memory();
  uint16_t seg = e.segment();
  for (uint16_t p = e.state().argument_pointer();; ++p) {
    uint8_t c = mem.read8(seg, p);
    if (c == 0 || c == 0x01 || c == 0x02) break;
    put_char(e, c);
  }
  put_char(e, 0x0D);
  put_char(e, 0x0A);
}

}  // namespace interp
