#pragma once
// The program segment prefix: the 256 bytes DOS puts in front of a program.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/memory.h"

namespace platform {

struct Psp {
  static constexpr Field<uint16_t> kInt20{0x00};            // CD 20
  static constexpr Field<uint16_t> kMemoryTop{0x02};        // first segment past the program's block
  static constexpr Field<FarPtr> kTerminateVector{0x0A};    // INT 22h
  static constexpr Field<FarPtr> kCtrlCVector{0x0E};        // INT 23h
  static constexpr Field<FarPtr> kCriticalVector{0x12};     // INT 24h
  static constexpr Field<uint16_t> kParent{0x16};
  static constexpr uint16_t kHandleTable = 0x18;            // 20 bytes
  static constexpr Field<uint16_t> kEnvironment{0x2C};
  static constexpr Field<uint16_t> kHandleCount{0x32};
  static constexpr Field<FarPtr> kHandlePointer{0x34};
  static constexpr uint16_t kDosCall = 0x50;                // 3 bytes: CD 21 CB
  static constexpr uint16_t kFcb1 = 0x5C;                   // 16 bytes
  static constexpr uint16_t kFcb2 = 0x6C;                   // 16 bytes
  // The command tail: its length byte, then the text and a 0Dh. The same
  // bytes are the disk transfer area a program starts with.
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
  uint16_t memory_top() const { return get(Psp::kMemoryTop); }
  uint16_t parent() const { return get(Psp::kParent); }
  uint16_t environment() const { return get(Psp::kEnvironment); }
  void set_environment(uint16_t seg) { set(Psp::kEnvironment, seg); }
  // The tail as DOS left it: the bytes from 81h up to the 0Dh.
  std::string tail() const;

  template <class T>
  T get(Field<T> field) const { return memory_.get(far_ptr(segment_, 0), field); }
  template <class T>
  void set(Field<T> field, std::type_identity_t<T> value) { memory_.set(far_ptr(segment_, 0), field, value); }

 private:
  Memory& memory_;
  uint16_t segment_;
};

}  // namespace platform
