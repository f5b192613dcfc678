// DOS system functions: drives and directories (0Eh, 19h, 3Bh, 47h), date and
// time (2Ah, 2Ch), interrupt vectors (25h, 35h) and Ctrl-Break checking (33h).

#include "platform/dos/dos.h"
#include "platform/machine.h"

namespace platform {

namespace {

void select_drive(Dos& dos, Registers& r) {
  dos.drives().set_current_drive(r.dl());
  r.set_al(26);
}

void current_drive(Dos& dos, Registers& r) { r.set_al(uint8_t(dos.drives().current_drive())); }

void change_directory(Dos& dos, Registers& r) {
  auto path = dos.read_path({r.ds, r.dx});
  if (!path || !dos.drives().change_directory(*path)) {
    r.ax = kErrorPathNotFound;
    r.carry = true;
    return;
  }
  r.carry = false;
}

void current_directory(Dos& dos, Registers& r) {
  int drive = r.dl() == 0 ? dos.drives().current_drive() : r.dl() - 1;
  if (!dos.drives().mapped(drive)) {
    r.ax = kErrorInvalidDrive;
    r.carry = true;
    return;
  }
  std::string dir = dos.drives().current_directory(drive).substr(0, 63);
  dos.memory().write_string(linear(r.ds, r.si), dir);
  r.ax = 0x0100;
  r.carry = false;
}

void get_date(Dos& dos, Registers& r) {
  DateTime now = dos.machine().timer().now();
  r.cx = uint16_t(now.year);
  r.dx = Registers::make(uint8_t(now.month), uint8_t(now.day));
  r.set_al(uint8_t(now.day_of_week));
}

void get_time(Dos& dos, Registers& r) {
  DateTime now = dos.machine().timer().now();
  r.cx = Registers::make(uint8_t(now.hour), uint8_t(now.minute));
  r.dx = Registers::make(uint8_t(now.second), uint8_t(now.hundredths));
}

void set_vector(Dos& dos, Registers& r) {
  dos.machine().interrupts().set_vector(r.al(), {r.ds, r.dx});
}

void get_vector(Dos& dos, Registers& r) {
  FarPtr v = dos.machine().interrupts().vector(r.al());
  r.es = v.segment;
  r.bx = v.offset;
}

void break_check(Dos& dos, Registers& r) {
  switch (r.al()) {
    case 0x00:
      r.set_dl(dos.break_checking() ? 1 : 0);
      break;
    case 0x01:
      dos.set_break_checking(r.dl() != 0);
      break;
    default:
      r.set_al(0xFF);
      break;
  }
}

}  // namespace

void register_system_services(DosServiceTable& table) {
  table[0x0E] = select_drive;
  table[0x19] = current_drive;
  table[0x3B] = change_directory;
  table[0x47] = current_directory;
  table[0x2A] = get_date;
  table[0x2C] = get_time;
  table[0x25] = set_vector;
  table[0x35] = get_vector;
  table[0x33] = break_check;
}

}  // namespace platform
