#pragma once
// Interrupt vectors and the native code behind them.
//
// The vector table lives in guest memory at 0000:0000 like on a PC, four bytes
// per vector. The services of this machine (BIOS, DOS) and the handlers that
// programs install are C++ callables registered at a far address; raising an
// interrupt reads the vector from memory and calls whatever is registered
// there. So a program can hook a vector, keep the previous one and chain to it
// exactly as it would on a PC, and a vector that points at nothing behaves as
// a bare IRET.

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "platform/memory.h"
#include "platform/registers.h"

namespace platform {

using InterruptHandler = std::function<void(Registers&)>;

class Interrupts {
 public:
  explicit Interrupts(Memory& memory) : memory_(memory) {}

  FarPtr vector(uint8_t number) const { return memory_.read_far(uint32_t(number) * 4); }
  void set_vector(uint8_t number, FarPtr target) { memory_.write_far(uint32_t(number) * 4, target); }

  // Places native code at a far address. Replaces what was there.
  void install(FarPtr at, InterruptHandler handler);
  void remove(FarPtr at);
  // Removes every handler whose address lies in [first_segment, end_segment).
  void remove_range(uint16_t first_segment, uint32_t end_segment);
  bool has_handler(FarPtr at) const;

  // INT n: call the code the vector points at.
  void raise(uint8_t number, Registers& regs) { call(vector(number), regs); }
  // A far call into a handler, as a hook does when it chains to the previous one.
  void call(FarPtr target, Registers& regs);

 private:
  Memory& memory_;
  std::unordered_map<uint32_t, InterruptHandler> handlers_;
};

}  // namespace platform
