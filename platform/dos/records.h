#pragma once
// The small records a program and DOS hand each other in memory: the exec
// parameter block of function 4Bh and the find-first results in the DTA.

#include <cstdint>

#include "platform/memory.h"

namespace platform {

// Function 4Bh, sub-function 00h: what ES:BX points at.
struct ExecParameterBlock {
  static constexpr Field<uint16_t> kEnvironment{0x00};  // 0: a copy of the parent's
  static constexpr Field<FarPtr> kTail{0x02};           // length byte, text, 0Dh
  static constexpr Field<FarPtr> kFcb1{0x06};           // copied to the child's 5Ch
  static constexpr Field<FarPtr> kFcb2{0x0A};           // copied to the child's 6Ch
  static constexpr uint16_t kSize = 0x0E;
};

// What find first and find next leave in the disk transfer area. The first
// 21 bytes are DOS's own: this DOS marks them with 'S' and keeps the number
// of its search there, so that find next finds the search again.
struct FindResult {
  static constexpr Field<uint8_t> kMarker{0x00};
  static constexpr uint8_t kMarked = 'S';
  static constexpr Field<uint16_t> kSearch{0x0D};
  static constexpr Field<uint8_t> kAttributes{0x15};
  static constexpr Field<uint16_t> kTime{0x16};
  static constexpr Field<uint16_t> kDate{0x18};
  static constexpr Field<uint32_t> kSize{0x1A};
  static constexpr uint16_t kName = 0x1E;  // 13 bytes: the name and a NUL
  static constexpr uint16_t kNameRoom = 13;
};

}  // namespace platform
