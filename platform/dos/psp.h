#pragma once
// The program segment prefix: the 256 bytes DOS puts in front of a program.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/memory.h"

namespace platform {

struct Psp {
  static constexpr uint16_t kInt20 = 0x00;          // CD 20
  static constexpr uint16_t kMemoryTop = 0x02;      // word: first segment past the program's block
  static constexpr uint16_t kTerminateVector = 0x0A;   // far pointer (INT 22h)
  static constexpr uint16_t kCtrlCVector = 0x0E;       // far pointer (INT 23h)
  static constexpr uint16_t kCriticalVector = 0x12;    // far pointer (INT 24h)
  static constexpr uint16_t kParent = 0x16;         // word
  static constexpr uint16_t kHandleTable = 0x18;    // 20 bytes
  static constexpr uint16_t kEnvironment = 0x2C;    // word
  static constexpr uint16_t kHandleCount = 0x32;    // word
  static constexpr uint16_t kHandlePointer = 0x34;  // far pointer
  static constexpr uint16_t kDosCall = 0x50;        // CD 21 CB
  static constexpr uint16_t kFcb1 = 0x5C;
  static constexpr uint16_t kFcb2 = 0x6C;
  static constexpr uint16_t kTailLength = 0x80;
  static constexpr uint16_t kTail = 0x81;
  static constexpr uint16_t kSize = 0x100;
  static constexpr int kHandles = 20;
  static constexpr int kMaxTail = 126;  // characters before the ending 0Dh
};

class PspView {
 public:
  PspView(Memory& memory, uint16_t segment) : memory_(memory), segment_(segment) {}

  uint16_t segment() const { return segment_; }
  uint16_t memory_top() const { return read16(Psp::kMemoryTop); }
  uint16_t parent() const { return read16(Psp::kParent); }
  uint16_t environment() const { return read16(Psp::kEnvironment); }
  void set_environment(uint16_t seg) { write16(Psp::kEnvironment, seg); }
  // The tail as DOS left it: the bytes from 81h up to the 0Dh.
  std::string tail() const;

  uint16_t read16(uint16_t off) const { return memory_.read16(segment_, off); }
  void write16(uint16_t off, uint16_t v) { memory_.write16(segment_, off, v); }

 private:
  Memory& memory_;
  uint16_t segment_;
};

}  // namespace platform
