// DOS memory functions: allocate (48h), free (49h), resize (4Ah).

#include "platform/dos/dos.h"

namespace platform {

namespace {

void allocate(Dos& dos, Registers& r) {
  AllocResult res = dos.arena().allocate(r.bx, dos.current_psp());
  if (res.error) {
    r.ax = res.error;
    r.bx = res.largest;
    r.carry = true;
    return;
  }
  r.ax = res.segment;
  r.carry = false;
}

void free_block(Dos& dos, Registers& r) {
  uint16_t error = dos.arena().free(r.es);
  r.carry = error != 0;
  if (error) r.ax = error;
}

void resize(Dos& dos, Registers& r) {
  AllocResult res = dos.arena().resize(r.es, r.bx);
  if (res.error) {
    r.ax = res.error;
    r.bx = res.largest;
    r.carry = true;
    return;
  }
  r.carry = false;
}

}  // namespace

void register_memory_services(DosServiceTable& table) {
  table[0x48] = allocate;
  table[0x49] = free_block;
  table[0x4A] = resize;
}

}  // namespace platform
