// DOS process functions: terminate (00h, 4Ch), exec (4Bh), return code (4Dh),
// current process (50h, 51h, 62h) and the version (30h).

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/dos/records.h"

namespace platform {

namespace {

void terminate_program(Dos& dos, Registers&) { dos.terminate(0, ExitKind::normal); }

void terminate_with_code(Dos& dos, Registers& r) { dos.terminate(r.al(), ExitKind::normal); }

void exec(Dos& dos, Registers& r) {
  if (r.al() != 0x00) {
    r.ax = kErrorInvalidFunction;
    r.carry = true;
    return;
  }
  Memory& mem = dos.memory();
  ExecRequest request;
  auto path = dos.read_path({r.ds, r.dx});
  if (!path) {
    r.ax = kErrorPathNotFound;
    r.carry = true;
    return;
  }
  request.path = *path;
  const FarPtr block{r.es, r.bx};
  request.environment = mem.get(block, ExecParameterBlock::kEnvironment);
  FarPtr tail = mem.get(block, ExecParameterBlock::kTail);
  uint8_t length = mem.read8(linear(tail));
  for (uint8_t i = 0; i < length && i < Psp::kMaxTail; ++i) {
    uint8_t c = mem.read8(linear(tail.segment, uint16_t(tail.offset + 1 + i)));
    if (c == 0x0D) break;
    request.tail.push_back(char(c));
  }
  request.fcb1 = mem.get(block, ExecParameterBlock::kFcb1);
  request.fcb2 = mem.get(block, ExecParameterBlock::kFcb2);
  ExecResult result = dos.exec(request);
  r.carry = result.error != 0;
  if (result.error) r.ax = result.error;
}

void return_code(Dos& dos, Registers& r) { r.ax = dos.return_code(); }

void set_psp(Dos& dos, Registers& r) { dos.set_current_psp(r.bx); }

void get_psp(Dos& dos, Registers& r) { r.bx = dos.current_psp(); }

void version(Dos&, Registers& r) {
  r.ax = 0x0005;  // 5.0
  r.bx = 0;
  r.cx = 0;
}

}  // namespace

void register_process_services(DosServiceTable& table) {
  table[0x00] = terminate_program;
  table[0x4C] = terminate_with_code;
  table[0x4B] = exec;
  table[0x4D] = return_code;
  table[0x50] = set_psp;
  table[0x51] = get_psp;
  table[0x62] = get_psp;
  table[0x30] = version;
}

}  // namespace platform
