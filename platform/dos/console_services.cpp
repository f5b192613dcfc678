// DOS character I/O: output a character (02h) or a "$"-ended text (09h),
// direct console I/O (06h), input without echo (07h, 08h), input status (0Bh).
// Output is checked for Ctrl-C as DOS does during character I/O.

#include "platform/dos/dos.h"
#include "platform/machine.h"

namespace platform {

namespace {

void output_character(Dos& dos, Registers& r) {
  dos.check_ctrl_c();
  dos.write_standard_output(r.dl());
  r.set_al(r.dl());
}

void output_string(Dos& dos, Registers& r) {
  dos.check_ctrl_c();
  Memory& mem = dos.memory();
  for (uint32_t i = 0; i < 0x10000; ++i) {
    uint8_t c = mem.read8(r.ds, uint16_t(r.dx + i));
    if (c == '$') break;
    dos.write_standard_output(c);
  }
  r.set_al('$');
}

void direct_console(Dos& dos, Registers& r) {
  if (r.dl() != 0xFF) {
    dos.write_standard_output(r.dl());
    r.set_al(r.dl());
    return;
  }
  auto key = dos.machine().keyboard().key_ready();
  if (!key) {
    r.zero = true;
    r.set_al(0);
    return;
  }
  dos.machine().keyboard().take();
  r.zero = false;
  r.set_al(uint8_t(*key));
}

void input_no_echo(Dos& dos, Registers& r) {
  if (r.ah() == 0x08) dos.check_ctrl_c();
  r.set_al(uint8_t(dos.machine().keyboard().read_key()));
}

void input_status(Dos& dos, Registers& r) {
  dos.check_ctrl_c();
  r.set_al(dos.machine().keyboard().key_ready() ? 0xFF : 0x00);
}

}  // namespace

void register_console_services(DosServiceTable& table) {
  table[0x02] = output_character;
  table[0x09] = output_string;
  table[0x06] = direct_console;
  table[0x07] = input_no_echo;
  table[0x08] = input_no_echo;
  table[0x0B] = input_status;
}

}  // namespace platform
